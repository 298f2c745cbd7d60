#pragma once
// The settings window's contents without the window: where each control
// loads from and saves to (one table), the stored forms, the memo styles,
// the backup reports and the answer rules of the restore question.
#include <QHash>
#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace rupa::settei {

// Where a control's value is kept.
enum class Where {
    Data,    // settings store, "Kelpo\Rupa" / "Data"
    Utility, // settings store, "Kelpo" / "Utility\MORVANTE" (the backup choice the data files read)
    Ini,     // the user's Rupa.ini, section "Setting"
};

// How a control's state (a check box 0/1, a list index) becomes stored text.
enum class Form {
    Number,    // the state itself: "0"/"1", or the list index
    TrueFalse, // "True"/"False"
    Minutes,   // list index × 60000 (milliseconds)
    PlusOne,   // list index + 1
    WeekColor, // list index; a stored value outside 0..7 shows as the day's usual colour
    Era,       // "Gengou" and "Izumo" together
};

struct Binding {
    QString control; // "chkBold", "cmbColor(3)"
    Where where;
    QString key;
    QString defaultValue;
    Form form;
    int page;  // 1 memo, 2 calendar, 3 other settings
    int items; // list entries; 2 for a check box
};

// Every check box, list and option group of the three pages, in the order they are saved.
const QList<Binding>& bindings();
const Binding* binding(const QString& control);

// The list entries of each list control (check boxes have none).
QStringList listItems(const QString& control);

// One style of the memo: style 0 is the basic text ("Fore", "FontName" …),
// 1..4 the detail styles ("Fore 1" … "FontItalic 4").
struct MemoStyle {
    qint32 color = 0; // 0x00BBGGRR, negative for a system colour
    QString fontName;
    double fontSize = 9;
    bool bold = false;
    bool italic = false;
    friend bool operator==(const MemoStyle&, const MemoStyle&) = default;
};
// "" for style 0, " 1" … " 4" for the detail styles.
QString styleSuffix(int style);

// Everything the window shows, as loaded or as the user left it.
struct SettingsForm {
    QHash<QString, int> state; // by control name: check box 0/1 or list index
    std::array<MemoStyle, 5> styles;
    qint32 backColor = 0xFFFFFF;
    std::array<QString, 2> hasamu; // the left and right separator texts
    QString backPicture;           // "ExpBackGrpLocate"
    int value(const QString& control) const { return state.value(control); }
};

SettingsForm loadSettingsForm();

// Saving, in the steps the window runs with its redraws between them.
// Each returns false when a value could not be written.
bool saveMemoPage(const SettingsForm& form); // detail styles only with "詳細に設定"
bool saveCalendarPage(const SettingsForm& form);
bool saveOtherPage(const SettingsForm& form, bool revive); // revive: 復活 was pressed

// The stored text of one control's state, and the state a stored text shows.
QString storedText(const Binding& b, int state);
int stateOf(const Binding& b, const QString& stored);
// The era list index of "Gengou"/"Izumo", and back.
int eraIndex(const QString& gengou, const QString& izumo);
struct EraSettings {
    QString gengou;
    QString izumo;
};
EraSettings eraSettings(int index);

// Backup and restore reports: total data files, done of them.
QString backUpReport(int total, int done);
QString reBuildReport(int total, int done);

// The answer to the generation question: nothing (stop), a generation 0..9,
// or anything else (ask again).
struct RestoreAnswer {
    enum Kind { Cancel, AskAgain, Generation } kind = Cancel;
    int generation = 0;
};
RestoreAnswer readRestoreAnswer(const std::optional<QString>& answer);

// Texts shown to the user.
namespace texts {
inline const QString caption = QStringLiteral("どのようにいたしましょうか。");
inline const QString unusableFile = QStringLiteral("使えないファイルが指定されました。");
inline const QString brokenPicture = QStringLiteral("設定がおかしくなっています。\r\n設定し直してください。");
inline const QString reBuildWarning = QStringLiteral(
    "データを書き戻すと今日書き込んだデータが失われる可能性が高いです。\r\nそれでも書き戻しますか？");
inline const QString reBuildQuestion =
    QStringLiteral("0番から9番まであるバックアップファイルのうち、何番を書き戻すか数字を入力してください。");
inline const QString detailCover =
    QStringLiteral("詳細に設定したい方は「詳細に設定」にチェックを入れてください。");
inline const QString picturePattern = QStringLiteral("*.ico;*.bmp;*.gif;*.jpg");
} // namespace texts

} // namespace rupa::settei
