#pragma once
// What the introduction window decides: whether a name may become a user
// folder, the question it asks about it, and the birthday and anniversary
// records the new user starts with.
#include "data/one_data.h"

#include <QString>
#include <array>
#include <vector>

namespace rupa {

enum class UserNameCheck { Ok, Empty, InvalidCharacter, NotPlainName };

UserNameCheck checkUserName(const QString& name);
// The message shown for a refused name.
QString userNameError(UserNameCheck check);
// The confirmation question; existing folders are asked about with "No" preselected.
QString userNameQuestion(const QString& name, bool folderExists);

struct IntroDay {
    int month = 1;
    int day = 1;
    QString text; // empty: no record
};

// Records 0 (birthday, "IC0") to 3 (anniversaries); only days with a text.
std::vector<OneData> makeIntroRecords(const std::array<IntroDay, 4>& days);

// Stores what a finished introduction decides, for the user of that name.
void completeIntroduction(const QString& name);

// The texts of the two pages.
QString introPage1Text();
QString introPage2Text(const QString& name);
inline const QString kIntroCaption = QStringLiteral("ピコラミナカレンダーイントロダクションパネル");
inline const QString kIntroQuitQuestion =
    QStringLiteral("初期設定ができないので起動できません。\r\n終了しますか?");

} // namespace rupa
