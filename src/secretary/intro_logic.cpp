/*
 * Checks a typed name before it becomes a user folder, words the errors and the question about it,
 * turns the introduction's four days into schedule records, and stores what a finished
 * introduction decides. The functions hold no state of their own. The window calls them in turn:
 * checkUserName, then userNameError or userNameQuestion, then completeIntroduction and
 * makeIntroRecords.
 */
#include "secretary/intro_logic.h"

#include "app/globals.h"
#include "app/paths.h"
#include "app/settings_store.h"
#include "app/vb.h"
#include "secretary/hisyo_list.h"
#include "secretary/users.h"

namespace rupa {

UserNameCheck checkUserName(const QString& name) {
    if (name.isEmpty())
        return UserNameCheck::Empty;
    // The dot is refused here as well, so "a.b" is InvalidCharacter before isPlainFileName is ever
    // asked.
    static const QString forbidden = QStringLiteral("\\/:,;*?\"<>|.");
    for (QChar c : name) {
        if (forbidden.contains(c))
            return UserNameCheck::InvalidCharacter;
    }
    // The name becomes the user's folder: the program's one rule for such names.
    if (!isPlainFileName(name))
        return UserNameCheck::NotPlainName;
    return UserNameCheck::Ok;
}

QString userNameError(UserNameCheck check) {
    switch (check) {
    case UserNameCheck::Empty:
        return QStringLiteral("お名前を入力してください");
    case UserNameCheck::InvalidCharacter:
        return QStringLiteral("\\ / : ; , * ?. \" < > | などのファイル名として不正な文字は使えません");
    case UserNameCheck::NotPlainName:
        return QStringLiteral("先頭の - や制御文字など、フォルダ名として使えない名前は使えません");
    case UserNameCheck::Ok:
        break;
    }
    // Ok, and any value outside the enum, gives an empty text.
    return QString();
}

QString userNameQuestion(const QString& name, bool folderExists) {
    if (folderExists)
        return QStringLiteral("ユーザーネーム： ") + name +
               QStringLiteral(" はすでに使われております。\r\n本当にこれでよろしいですか？");
    return QStringLiteral("ユーザーネーム：\r\n") + name + QStringLiteral("\r\nこれでよろしいですか？");
}

std::vector<OneData> makeIntroRecords(const std::array<IntroDay, 4>& days) {
    std::vector<OneData> records;
    for (int i = 0; i < 4; ++i) {
        const IntroDay& d = days[static_cast<size_t>(i)];
        if (d.text.isEmpty())
            continue;
        OneData r;
        r.Naiyou = d.text;
        r.Color = 2;
        // The type keeps the day's index even when earlier days are skipped: with only the
        // birthday and the third day filled, the records are IC0 and IC2.
        r.Syubetu = QStringLiteral("IC") + QString::number(i);
        r.Kikan = 7;
        r.Mark = i == 0 ? QStringLiteral("★") : QStringLiteral("☆");
        r.Icon = i == 0 ? 7 : 8;
        r.SetDate = QStringLiteral("Sch") + Str(d.month) + QLatin1Char('/') + Str(d.day);
        records.push_back(r);
    }
    return records;
}

void completeIntroduction(const QString& name) {
    saveDataSetting(QStringLiteral("Name"), QStringLiteral("テスト"));
    saveDataSetting(QStringLiteral("CalView"), QStringLiteral("True"));
    // A name that differs from a user's folder only in case or width is that
    // user (the question said so): their folder is used as it is spelled.
    const QString existing = existingUserSpelling(name, readHisyoList());
    // Name and CalView are saved before the user's settings are loaded, and UseItiran after, with
    // its global set to match.
    LoadHisyoSetting(existing.isEmpty() ? name : existing);
    saveDataSetting(QStringLiteral("UseItiran"), QStringLiteral("False"));
    gUseItiran = false;
}

QString introPage1Text() {
    return QStringLiteral(
        "  どうもこんにちは\r\n\r\nこのたびは当ソフトをご購入いただきありがとうございます。\r\n\r\n"
        "あなたの名前を入力してください。\r\n\r\n");
}

QString introPage2Text(const QString& name) {
    // The run of four line breaks before the anniversaries is where the window splits this text
    // around its birthday row.
    return QStringLiteral("当ソフトでは誕生日とその他3つの記念日についてアニメーションや特別グラフィックの表"
                          "示が行われます｡\r\n"
                          "ここでは、その指定をお願いします｡\r\n\r\n") +
           name + QStringLiteral("さんのお誕生日はいつですか?\r\n\r\n\r\n\r\n記念日を3つ指定してください｡");
}

} // namespace rupa
