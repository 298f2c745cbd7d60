#pragma once
// The quick write panel's texts and choices without a window.
#include <QDate>
#include <QString>
#include <QStringList>

namespace rupa {

// Returned by the panel when the writing went over to the schedule editor.
inline const QString kQuickHandOver = QStringLiteral("<<#End穐#<<");
inline const QString kNoUseQuickMessage =
    QStringLiteral("表示しなくなったクイック書きこみパネルは\r\n"
                   "メインメニュー「各種設定を変更する」「その他の設定」で\r\n"
                   "「表示しなくなったダイアログを復活する」ボタンを押すと\r\n"
                   "また出るようになります。");

// The seven kind choices for a day (KindPhrase of kinds 0..6).
QStringList quickKindItems(const QDate& day);
// The code of kind k for the day.
QString quickCode(int kind, const QDate& day);
// Setting "NoUseQuick" is 1.
bool quickWriteSwitchedOff();
void switchQuickWriteOff();

} // namespace rupa
