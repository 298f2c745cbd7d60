/*
 * Links the settings window's controls to stored values through a table of Bindings built once.
 * Each binding names a control, where its key is kept (data settings, utility settings or the ini
 * file), its default, how a list index is written (Form), its page and its item count.
 * loadSettingsForm turns each stored text into a control state with stateOf, and also reads the
 * memo styles, colours, separators and picture. The page savers go the other way with storedText,
 * and leave alone any key whose stored text already means the same state. The era choice spans two
 * keys, Gengou and Izumo, which are always read and written together.
 */
#include "settings/settings_logic.h"

#include "app/globals.h"
#include "app/ini_file.h"
#include "app/settings_store.h"
#include "app/vb.h"

#include <QStringList>
#include <algorithm>
#include <optional>

namespace rupa::settei {

namespace {

// The ini section used by both readIni and WriteIniValue for the Ini bindings.
const QString kIniSection = QStringLiteral("Setting");
const QString kCrLf = QStringLiteral("\r\n");

// items defaults to 2, which stateOf reads as an on/off flag rather than a list index.
Binding make(const char* control, Where where, const char* key, const char* def, Form form, int page,
             int items = 2) {
    return {
        QString::fromUtf8(control), where, QString::fromUtf8(key), QString::fromUtf8(def), form, page, items};
}

QList<Binding> makeBindings() {
    QList<Binding> t;
    // The memo page: its colours, fonts, picture and separators are kept apart (MemoStyle).
    t << make("chkBold", Where::Data, "ExplblDayBold", "1", Form::Number, 1)
      << make("chkUseBackGrp", Where::Data, "ExpBackGrp", "1", Form::Number, 1)
      << make("chkIikiri", Where::Data, "Iikiri", "0", Form::Number, 1)
      << make("chkAdvancedExp", Where::Data, "AdvancedExp", "0", Form::Number, 1)
      << make("cmbAutoErase", Where::Data, "frmExpViewLong", "0", Form::Number, 1, 6);
    // The calendar page.
    for (int day = 0; day < 7; ++day)
        t << Binding{QStringLiteral("cmbColor(%1)").arg(day),
                     Where::Data,
                     QStringLiteral("WeekColor%1").arg(day),
                     QStringLiteral("8"),
                     Form::WeekColor,
                     2,
                     8};
    // Boxes 7 to 9 share the colour list but store plain numbers under lblCalColor0 to
    // lblCalColor2, without the weekday fallback.
    for (int n = 0; n < 3; ++n)
        t << Binding{QStringLiteral("cmbColor(%1)").arg(7 + n),
                     Where::Data,
                     QStringLiteral("lblCalColor%1").arg(n),
                     QStringLiteral("0"),
                     Form::Number,
                     2,
                     8};
    t << make("cmbYoubi", Where::Data, "WeekFirstWeekDay", "0", Form::Number, 2, 7)
      << make("cmbName(0)", Where::Data, "Gengou", "0", Form::Era, 2, 3)
      << make("cmbName(1)", Where::Data, "YoubiNihongo", "0", Form::Number, 2)
      << make("cmbFurikae", Where::Data, "Furikae", "1", Form::Number, 2)
      << make("cmbCenter", Where::Data, "lblDayAlignment", "1", Form::Number, 2, 3)
      << make("cmbAutoClose", Where::Data, "HowLongShowCal", "0", Form::Minutes, 2, 6)
      << make("cmbKidouHyouji", Where::Data, "CalView", "1", Form::Number, 2);
    // Other settings.
    t << make("chkSyaberi", Where::Data, "Serifu", "True", Form::TrueFalse, 3)
      << make("chkUseToolTip", Where::Data, "ToolTip", "True", Form::TrueFalse, 3)
      << make("chkUseItiran", Where::Data, "UseItiran", "False", Form::TrueFalse, 3)
      << make("optBackUp", Where::Utility, "UseBackUp", "0", Form::Number, 3, 3)
      << make("cmbfrmItiran_MinimumFontSize", Where::Data, "frmItiran_MinimumFontSize", "4", Form::PlusOne, 3,
              9)
      << make("chkKokokara", Where::Data, "UseKokokara", "0", Form::Number, 3)
      << make("chkUseToolTipInItiran", Where::Data, "UseToolTipInItiran", "1", Form::Number, 3)
      << make("chkDefIMEOn", Where::Ini, "DefIMEOn", "False", Form::TrueFalse, 3);
    return t;
}

QString readStored(const Binding& b) {
    switch (b.where) {
    case Where::Data:
        return dataSetting(b.key, b.defaultValue);
    case Where::Utility:
        return GetSetting(kUtilityAppKey, kUtilitySection, b.key, b.defaultValue);
    case Where::Ini: {
        // A plain read: opening the window must not write into the ini file.
        const IniLookup found = readIni(gIniPath, kIniSection, b.key);
        // An empty ini value counts as missing and gives the default.
        return found.found && !found.value.isEmpty() ? found.value : b.defaultValue;
    }
    }
    return b.defaultValue;
}

bool writeStored(const Binding& b, const QString& text) {
    switch (b.where) {
    case Where::Data:
        return saveDataSetting(b.key, text);
    case Where::Utility:
        return SaveSetting(kUtilityAppKey, kUtilitySection, b.key, text);
    case Where::Ini:
        return WriteIniValue(kIniSection, b.key, text);
    }
    return false;
}

// The stored text of a binding, or nothing when the key was never stored.
std::optional<QString> storedIfAny(const Binding& b) {
    // Passed as the default so that a result equal to it means the key was never stored. For the
    // ini file the found flag decides instead, and an empty stored value is returned as it is.
    static const QString absent = QStringLiteral("\x01");
    QString text;
    switch (b.where) {
    case Where::Data:
        text = dataSetting(b.key, absent);
        break;
    case Where::Utility:
        text = GetSetting(kUtilityAppKey, kUtilitySection, b.key, absent);
        break;
    case Where::Ini: {
        const IniLookup found = readIni(gIniPath, kIniSection, b.key);
        if (!found.found)
            return std::nullopt;
        text = found.value;
        break;
    }
    }
    if (text == absent)
        return std::nullopt;
    return text;
}

// Writes the state of a control. A stored text that already means this state
// stays as it is: another writer (the introduction, an older version) may
// spell the same choice otherwise ("True" for 1, "-1" for on), and saving a
// page the user did not touch must not rewrite what it holds.
bool writeBinding(const Binding& b, int state) {
    // A Minutes key that holds "90000" reads as state 1 (90000/60000). If the control is still at
    // 1, nothing is written, and the stored text is not turned into "60000".
    if (const std::optional<QString> stored = storedIfAny(b); stored && stateOf(b, *stored) == state)
        return true;
    return writeStored(b, storedText(b, state));
}

// The index when the list has it, else the default's index.
int listIndexOr(int index, const Binding& b, int defaultIndex) {
    // With 6 items, index 7 falls back to the default. If the default is out of range too, index 0
    // is used.
    if (index >= 0 && index < b.items)
        return index;
    return defaultIndex >= 0 && defaultIndex < b.items ? defaultIndex : 0;
}

QString colorText(qint32 color) {
    return QString::number(color);
}

// The default text goes through the same ValInt conversion as a stored one.
qint32 storedColor(const QString& key, const QString& defaultValue) {
    return ValInt(dataSetting(key, defaultValue));
}

MemoStyle loadStyle(int style) {
    const QString s = styleSuffix(style);
    MemoStyle m;
    // The detail styles start in the basic text's colour, as the memo reads them: the
    // system's window colour would put white text on the white memo.
    m.color = storedColor(QStringLiteral("Fore") + s, QStringLiteral("&H0000040"));
    m.fontName = dataSetting(QStringLiteral("FontName") + s, QStringLiteral("ＭＳ ゴシック"));
    // Style 4 defaults to size 18 and the others to 9. A size that reads as zero or below, or
    // cannot be read, becomes 9.
    const double size = Val(
        dataSetting(QStringLiteral("FontSize") + s, style == 4 ? QStringLiteral("18") : QStringLiteral("9")));
    m.fontSize = size > 0 ? size : 9;
    m.bold = flagValue(dataSetting(QStringLiteral("FontBold") + s, QStringLiteral("False")));
    m.italic = flagValue(dataSetting(QStringLiteral("FontItalic") + s, QStringLiteral("False")));
    return m;
}

// Every key is written even after an earlier write fails. ok reports whether all of them
// succeeded.
bool saveStyle(int style, const MemoStyle& m) {
    const QString s = styleSuffix(style);
    bool ok = saveDataSetting(QStringLiteral("Fore") + s, colorText(m.color));
    ok &= saveDataSetting(QStringLiteral("FontName") + s, m.fontName);
    ok &= saveDataSetting(QStringLiteral("FontSize") + s, QString::number(m.fontSize));
    ok &= saveDataSetting(QStringLiteral("FontBold") + s, boolText(m.bold));
    ok &= saveDataSetting(QStringLiteral("FontItalic") + s, boolText(m.italic));
    return ok;
}

bool saveBindings(const SettingsForm& form, int page) {
    bool ok = true;
    for (const Binding& b : bindings()) {
        if (b.page != page)
            continue;
        const int state = form.value(b.control);
        // The era is written as two keys by hand, so it bypasses writeBinding's keep-if-same
        // check.
        if (b.form == Form::Era) {
            // "Izumo" first for the western choice, "Gengou" first otherwise, as the choice reads.
            const EraSettings era = eraSettings(state);
            if (state == 0) {
                ok &= saveDataSetting(QStringLiteral("Izumo"), era.izumo);
                ok &= saveDataSetting(QStringLiteral("Gengou"), era.gengou);
            } else {
                ok &= saveDataSetting(QStringLiteral("Gengou"), era.gengou);
                ok &= saveDataSetting(QStringLiteral("Izumo"), era.izumo);
            }
            continue;
        }
        ok &= writeBinding(b, state);
    }
    return ok;
}

} // namespace

// Built on the first call and never changed afterwards, so the pointers that binding() returns
// into it stay valid.
const QList<Binding>& bindings() {
    static const QList<Binding> table = makeBindings();
    return table;
}

// A linear search by control name. It returns nullptr for a control the table does not hold.
const Binding* binding(const QString& control) {
    for (const Binding& b : bindings())
        if (b.control == control)
            return &b;
    return nullptr;
}

// The texts of each list control, in index order. A control not named here gets an empty list.
QStringList listItems(const QString& control) {
    static const QStringList minutes{QStringLiteral("OFF"), QStringLiteral("1分"), QStringLiteral("2分"),
                                     QStringLiteral("3分"), QStringLiteral("4分"), QStringLiteral("5分")};
    static const QStringList colors{QStringLiteral("黒"),     QStringLiteral("赤"),   QStringLiteral("青"),
                                    QStringLiteral("緑"),     QStringLiteral("黄色"), QStringLiteral("紫"),
                                    QStringLiteral("シアン"), QStringLiteral("白")};
    if (control == QLatin1String("cmbAutoErase") || control == QLatin1String("cmbAutoClose"))
        return minutes;
    if (control.startsWith(QLatin1String("cmbColor(")))
        return colors;
    if (control == QLatin1String("cmbYoubi"))
        return {QStringLiteral("日曜日"), QStringLiteral("月曜日"), QStringLiteral("火曜日"),
                QStringLiteral("水曜日"), QStringLiteral("木曜日"), QStringLiteral("金曜日"),
                QStringLiteral("土曜日")};
    if (control == QLatin1String("cmbName(0)"))
        return {QStringLiteral("西暦"), QStringLiteral("元号：一般"), QStringLiteral("元号：出雲の国用")};
    if (control == QLatin1String("cmbName(1)"))
        return {QStringLiteral("英語"), QStringLiteral("日本語")};
    if (control == QLatin1String("cmbFurikae"))
        return {QStringLiteral("しない"), QStringLiteral("する")};
    if (control == QLatin1String("cmbCenter"))
        return {QStringLiteral("左詰"), QStringLiteral("右詰"), QStringLiteral("中よせ")};
    if (control == QLatin1String("cmbKidouHyouji"))
        return {QStringLiteral("表示しない"), QStringLiteral("表示する")};
    if (control == QLatin1String("optBackUp"))
        return {QStringLiteral("切り替えの確認ウィンドウを出す"),
                QStringLiteral("確認せずにバックアップを使用する"),
                QStringLiteral("バックアップを使用しない")};
    if (control == QLatin1String("cmbfrmItiran_MinimumFontSize")) {
        QStringList sizes;
        for (int i = 1; i <= 9; ++i)
            sizes << QString::number(i);
        return sizes;
    }
    return {};
}

QString styleSuffix(int style) {
    // Style 0 adds no suffix, while style 3 gives " 3", producing keys such as "FontName 3".
    return style == 0 ? QString() : QLatin1Char(' ') + QString::number(style);
}

// For example, Minutes state 2 gives "120000", and PlusOne index 3 gives "4". Era gives only the
// Gengou text, and the Izumo half is written separately.
QString storedText(const Binding& b, int state) {
    switch (b.form) {
    case Form::TrueFalse:
        return boolText(state != 0);
    case Form::Minutes:
        return QString::number(state * 60000);
    case Form::PlusOne:
        return QString::number(state + 1);
    case Form::Era:
        return eraSettings(state).gengou;
    case Form::Number:
    case Form::WeekColor:
        break;
    }
    return QString::number(state);
}

int stateOf(const Binding& b, const QString& stored) {
    switch (b.form) {
    case Form::TrueFalse:
        return flagValue(stored) ? 1 : 0;
    case Form::Minutes: {
        const int ms = ValInt(stored);
        // A negative stored time maps to -1, so the default index is used. With the default "0",
        // that index is 0, which is OFF.
        return listIndexOr(ms < 0 ? -1 : ms / 60000, b, ValInt(b.defaultValue) / 60000);
    }
    case Form::PlusOne:
        return listIndexOr(ValInt(stored) - 1, b, ValInt(b.defaultValue) - 1);
    case Form::WeekColor: {
        const int index = ValInt(stored);
        if (index >= 0 && index <= 7)
            return index;
        // The last character of the key is the weekday digit, 0 to 6.
        const int day = b.key.right(1).toInt();
        return day == 0 ? 1 : day == 6 ? 2 : 0; // Sunday red, Saturday blue, black otherwise
    }
    case Form::Era:
        // From Gengou alone this can only give 0 or 1. That is why loadSettingsForm reads both
        // keys for the era instead of calling this.
        return eraIndex(stored, QStringLiteral("False"));
    case Form::Number:
        break;
    }
    // A check box or a two-way choice: any non-zero number and "True" are on,
    // as every other reader of these keys takes them.
    if (b.items == 2)
        return flagValue(stored) ? 1 : 0;
    // A list stored out of range falls back to the default. For cmbCenter, a stored "5" is beyond
    // its 3 items, so it gives index 1.
    return listIndexOr(ValInt(stored), b, ValInt(b.defaultValue));
}

int eraIndex(const QString& gengou, const QString& izumo) {
    // A Gengou of 0 means the western calendar, whatever Izumo holds.
    if (ValInt(gengou) == 0)
        return 0;
    return flagValue(izumo) ? 2 : 1;
}

EraSettings eraSettings(int index) {
    // Index 0 writes Gengou "0", and indexes 1 and 2 write Gengou "1". Izumo is true only for
    // index 2.
    if (index <= 0)
        return {QStringLiteral("0"), boolText(false)};
    return {QStringLiteral("1"), boolText(index == 2)};
}

SettingsForm loadSettingsForm() {
    SettingsForm form;
    for (const Binding& b : bindings()) {
        // The era state comes from both keys: Gengou "1" with Izumo true gives 2.
        if (b.form == Form::Era)
            form.state[b.control] = eraIndex(dataSetting(QStringLiteral("Gengou"), QStringLiteral("0")),
                                             dataSetting(QStringLiteral("Izumo"), QStringLiteral("False")));
        else
            form.state[b.control] = stateOf(b, readStored(b));
    }
    // All five memo styles, 0 to 4, are loaded, including the detail ones that only the advanced
    // option saves.
    for (int s = 0; s < 5; ++s)
        form.styles[size_t(s)] = loadStyle(s);
    form.backColor = storedColor(QStringLiteral("Back"), QString::number(0xFFFFFF));
    form.hasamu[0] = dataSetting(QStringLiteral("txtHasamu 0"), QStringLiteral("----"));
    form.hasamu[1] = dataSetting(QStringLiteral("txtHasamu 1"), QStringLiteral("---------------------"));
    form.backPicture =
        dataSetting(QStringLiteral("ExpBackGrpLocate"), gProgramFolder + QStringLiteral("grp/back.bmp"));
    return form;
}

bool saveMemoPage(const SettingsForm& form) {
    bool ok = saveStyle(0, form.styles[0]);
    ok &= saveDataSetting(QStringLiteral("Back"), colorText(form.backColor));
    for (const char* control : {"chkBold", "chkUseBackGrp"})
        ok &= writeBinding(*binding(QString::fromUtf8(control)), form.value(QString::fromUtf8(control)));
    ok &= saveDataSetting(QStringLiteral("ExpBackGrpLocate"), form.backPicture);
    for (const char* control : {"chkIikiri", "chkAdvancedExp"})
        ok &= writeBinding(*binding(QString::fromUtf8(control)), form.value(QString::fromUtf8(control)));
    // The detail styles and separators are written only when the advanced memo is on. Otherwise
    // their stored values stay as they were.
    if (form.value(QStringLiteral("chkAdvancedExp")) != 0) {
        for (int s = 1; s <= 4; ++s)
            ok &= saveStyle(s, form.styles[size_t(s)]);
        ok &= saveDataSetting(QStringLiteral("txtHasamu 0"), form.hasamu[0]);
        ok &= saveDataSetting(QStringLiteral("txtHasamu 1"), form.hasamu[1]);
    }
    // The auto-erase choice is written last, after the styles.
    const Binding& erase = *binding(QStringLiteral("cmbAutoErase"));
    ok &= writeBinding(erase, form.value(erase.control));
    return ok;
}

bool saveCalendarPage(const SettingsForm& form) {
    return saveBindings(form, 2);
}

bool saveOtherPage(const SettingsForm& form, bool revive) {
    bool ok = true;
    for (const Binding& b : bindings()) {
        if (b.page != 3)
            continue;
        ok &= writeBinding(b, form.value(b.control));
        if (b.control == QLatin1String("chkUseItiran")) {
            // The global follows the control at once, whether or not the write succeeded.
            gUseItiran = form.value(b.control) != 0;
            // With revive, the dialog keys ToumeiDialog, ToumeiDialogEveryDay and
            // ToumeiDialogKousin are reset to "1" and NoUseQuick to "0".
            if (revive) {
                // The explanations the user had switched off come back.
                for (const char* key : {"ToumeiDialog", "ToumeiDialogEveryDay", "ToumeiDialogKousin"})
                    ok &= saveDataSetting(QString::fromUtf8(key), QStringLiteral("1"));
                ok &= saveDataSetting(QStringLiteral("NoUseQuick"), QStringLiteral("0"));
            }
        }
    }
    // The global takes the control's state as a number, not as a stored text.
    gToolTipInItiran = form.value(QStringLiteral("chkUseToolTipInItiran"));
    return ok;
}

// When done reaches total, the short message is used. Total 5 with done 3 gives the two counts on
// separate lines, followed by the note about the files left over.
QString backUpReport(int total, int done) {
    if (done >= total)
        return QStringLiteral("バックアップを取りました");
    return QString::number(total) + QStringLiteral("個 のデータ中") + kCrLf + QString::number(done) +
           QStringLiteral("個 バックアップを取りました。") + kCrLf +
           QStringLiteral("後のファイルは何らかの理由で今はバックアップがとれませんでした。");
}

QString reBuildReport(int total, int done) {
    if (done >= total)
        return QStringLiteral("バックアップを書き戻しました。");
    return QString::number(total) + QStringLiteral("個 のデータ中") + kCrLf + QString::number(done) +
           QStringLiteral("個 書き戻しました。") + kCrLf +
           QStringLiteral("後のファイルは何らかの理由で今は書き戻せませんでした。");
}

RestoreAnswer readRestoreAnswer(const std::optional<QString>& answer) {
    // A cancelled box and a blank answer both count as cancel.
    if (!answer)
        return {RestoreAnswer::Cancel, 0};
    const QString text = answer->trimmed();
    if (text.isEmpty())
        return {RestoreAnswer::Cancel, 0};
    // One generation number, written in plain digits; "10", "a", "1.5" or "-1" ask again.
    bool digits = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    // For example, "7" and "07" both give generation 7, while a digit string that toInt rejects
    // also asks again.
    const int n = digits ? text.toInt(&digits) : -1;
    if (!digits || n < 0 || n > 9)
        return {RestoreAnswer::AskAgain, 0};
    return {RestoreAnswer::Generation, n};
}

} // namespace rupa::settei
