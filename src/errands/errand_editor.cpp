/*
 * Holds the errand editor's working state for one DATACLASS. load() turns each record into a
 * YoukenAttr, with its Kakutyou unpacked by ParseKakutyou, and copies the list into
 * YoukenSnapshot. Insert, remove and move change only YoukenList and SelYouken. write() then
 * replaces the file's records inside Commit, comparing against the snapshot first and refreshing
 * it afterwards. Alongside sit the deletion log with CP932 entries, the colour rule kept in the
 * "ExpYouken" ini section, the errand made from a text, and the drop test against the memo.
 */
#include "errands/errand_editor.h"

#include "app/date_format.h"
#include "app/ini_file.h"
#include "app/paths.h"
#include "app/settings_store.h"
#include "app/text_file.h"
#include "app/vb.h"
#include "data/default_icon.h"
#include "platform/file_io.h"
#include "platform/message_box.h"

#include <QRect>
#include <cerrno>

namespace rupa {

namespace {

const QString kColorSection = QStringLiteral("ExpYouken");

// The inverse of attrOfRecord: place, colours, posted state and date go back into one Kakutyou
// text, and the hash goes into Mark.
RecordPtr recordOf(const YoukenAttr& a, DATACLASS* file) {
    auto r = std::make_shared<OneData>();
    r->Naiyou = a.Naiyou;
    r->Icon = a.Icon;
    r->Mark = a.Hash;
    r->Kakutyou = MakeKakutyou(a);
    r->Container = file;
    return r;
}

} // namespace

YoukenAttr attrOfRecord(const OneData& record) {
    YoukenAttr a = ParseKakutyou(record.Kakutyou);
    a.Naiyou = record.Naiyou;
    a.Icon = record.Icon;
    a.Hash = record.Mark;
    a.Container = record.Container;
    return a;
}

YoukenAttr newBlankErrand(DATACLASS* file, int icon) {
    OneData blank;
    // ApplyYoukenColors gives the empty record the current colour rule and, because its Mark is
    // empty, a new hash. Place and posted state are then reset so the new errand starts unplaced.
    ApplyYoukenColors(blank);
    YoukenAttr a = ParseKakutyou(blank.Kakutyou);
    a.Hash = blank.Mark;
    a.Left = a.Top = a.Posted = 0;
    a.Icon = icon;
    a.Container = file;
    return a;
}

void ErrandEditorModel::load(DATACLASS* file) {
    YoukenFile = file;
    YoukenList.clear();
    YoukenSnapshot.clear();
    SelYouken = -1;
    // A nonzero LoadData marks the file busy; its records are still listed, but the editor is
    // read-only.
    editable = file && file->LoadData() == 0;
    const int fileDefault = file ? DefaultIcon(0, file->Filename) : 0;
    // The icon is stored offset by 1000 so that 1000 alone means the built-in picture: a file
    // default of 3 gives 1003, which newErrandIcon turns back into 3.
    NewYoukenIcon = fileDefault != 0 ? 1000 + fileDefault : kErrandBuiltInIcon;
    if (file) {
        for (const RecordPtr& r : file->ColData)
            YoukenList << attrOfRecord(*r);
    }
    // Taken before the blank is added, so a blank shown for an empty file never counts as file
    // content in changedByOthers.
    YoukenSnapshot = YoukenList;
    if (YoukenList.isEmpty())
        YoukenList << newBlankErrand(file, newErrandIcon());
}

void ErrandEditorModel::insertAt(int p) {
    // Out-of-range positions are clamped: -5 inserts at the top, and anything past the end
    // appends.
    p = std::clamp(p, 0, count());
    YoukenList.insert(p, newBlankErrand(YoukenFile, newErrandIcon()));
    SelYouken = p;
}

void ErrandEditorModel::removeSelected() {
    if (!selected())
        return;
    YoukenList.removeAt(SelYouken);
    if (YoukenList.isEmpty())
        YoukenList << newBlankErrand(YoukenFile, newErrandIcon());
    // Example: with three errands and the last (2) selected, count becomes 2 after removal, so the
    // selection moves to 1.
    if (SelYouken >= count())
        SelYouken = count() - 1;
}

bool ErrandEditorModel::moveUp() {
    if (!selected() || SelYouken == 0)
        return false;
    YoukenList.swapItemsAt(SelYouken, SelYouken - 1);
    --SelYouken;
    return true;
}

bool ErrandEditorModel::moveDown() {
    if (!selected() || SelYouken + 1 >= count())
        return false;
    YoukenList.swapItemsAt(SelYouken, SelYouken + 1);
    ++SelYouken;
    return true;
}

bool ErrandEditorModel::changedByOthers() const {
    // YoukenFile must not be null. Only text and icon are compared, index by index, so a change by
    // someone else to colour, place or posted state alone is not seen as a conflict.
    const RecordCollection& records = YoukenFile->ColData;
    if (records.count() != YoukenSnapshot.size())
        return true;
    for (qsizetype i = 0; i < records.count(); ++i) {
        const RecordPtr r = records.at(i);
        if (r->Naiyou != YoukenSnapshot[i].Naiyou || r->Icon != YoukenSnapshot[i].Icon)
            return true;
    }
    return false;
}

ErrandEditorModel::WriteResult ErrandEditorModel::write(const std::function<bool()>& askOverwrite) {
    if (!YoukenFile)
        return WriteResult::SaveFailed;
    // A busy file is reported before any change is tried.
    if (YoukenFile->LoadData() != 0)
        return WriteResult::Busy;
    QList<YoukenAttr> written;
    // The list replaces the file's errands as the save finds them under the
    // lock; a change by another computer since the editor read them asks.
    const auto edit = [&](bool overwrite) {
        return [&, overwrite](DATACLASS& file) {
            if (!overwrite && changedByOthers())
                return ChangeResult::Conflict;
            RecordCollection records;
            // Cleared on every run, so the second Commit after an overwrite answer does not list
            // the errands twice.
            written.clear();
            for (const YoukenAttr& a : YoukenList) {
                // An errand without text is left out of the file, so a blank left in the editor is
                // never saved.
                if (a.Naiyou.isEmpty())
                    continue;
                records.add(recordOf(a, &file));
                written << a;
            }
            file.ColData = std::move(records);
            return ChangeResult::Applied;
        };
    };
    SaveResult result = YoukenFile->Commit(edit(false));
    if (result.status == SaveResult::Status::Conflict) {
        // A missing callback counts as a refusal.
        if (!(askOverwrite && askOverwrite()))
            return WriteResult::Declined;
        // The second pass skips the comparison and overwrites whatever the other computer saved.
        result = YoukenFile->Commit(edit(true));
    }
    if (!result.ok()) {
        if (!result.message.isEmpty())
            platform::MsgBox(result.message);
        return WriteResult::SaveFailed;
    }
    // The snapshot is what the file now holds, so that the next write compares
    // against this one (an empty errand never reached the file).
    YoukenSnapshot = written;
    return WriteResult::Written;
}

QString errandLogEntry(const QDateTime& when, const QString& text) {
    const QTime t = when.time();
    // Hours map 0 to 12 am, 12 to 12 pm and 13 to 1 pm. Minutes and seconds are not padded, so
    // 0:05:09 reads "am 12時 5分 9秒".
    const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    const QString stamp = formatDate(when.date(), QStringLiteral("yyyy年 m月 d日 (aaa) ")) +
                          (t.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm")) +
                          QStringLiteral(" %1時 %2分 %3秒").arg(hour12).arg(t.minute()).arg(t.second());
    return QStringLiteral("****") + stamp + QStringLiteral("削除  ****\r\n") + text + QStringLiteral("\r\n");
}

bool appendErrandLog(const QString& folder, const QString& text, const QDateTime& when, QString* message) {
    const QString path = resolvePath(folder + kErrandLogFile);
    QByteArray bytes;
    platform::FileIoResult r = platform::readFileBytes(path, &bytes);
    // A missing log file is started fresh. Any other read error skips the write and is reported
    // with its error number.
    if (r.ok() || r.error == ENOENT) {
        bytes += encodeCp932(errandLogEntry(when, text));
        // The whole file is rewritten with the entry at the end, rather than opened for appending.
        r = platform::replaceFileBytes(path, bytes);
    }
    if (r.ok())
        return true;
    if (message)
        *message = QStringLiteral("エラー") + QString::number(r.error) + QStringLiteral("\r\n") +
                   r.description + QStringLiteral("\r\nログを書き込めませんでした。");
    return false;
}

int errandLogMode() {
    // With no stored value the mode is 2, so deletions are logged without asking.
    return ValInt(dataSetting(QStringLiteral("YoukenLog"), QStringLiteral("2")));
}

void setErrandLogMode(int mode) {
    saveDataSetting(QStringLiteral("YoukenLog"), QString::number(mode));
}

RecordPtr MakeYoukenFromText(const QString& text) {
    DATACLASS* file = gErrands.OneClass(1);
    // Without a file from gErrands.OneClass(1), nothing is made.
    if (!file)
        return nullptr;
    auto r = std::make_shared<OneData>();
    ApplyYoukenColors(*r);
    r->Naiyou = text;
    r->Container = file;
    // Unlike in the editor, the file's default icon is used as it is, without the 1000 offset.
    r->Icon = DefaultIcon(0, file->Filename);
    const SaveResult result = file->CommitAndReport([&](DATACLASS& f) {
        f.ColData.add(r);
        return ChangeResult::Applied;
    });
    // The record is returned only when the save succeeded; otherwise the caller gets nullptr.
    return result.ok() ? r : nullptr;
}

ErrandColorSettings readErrandColorSettings() {
    auto read = [](const char* key, const char* def) {
        return ReadIniValue(kColorSection, QString::fromLatin1(key), QString::fromLatin1(def));
    };
    ErrandColorSettings s;
    s.fore = ValInt(read("ForeColor", "&H0"));
    s.back = ValInt(read("BackColor", "&hfffff"));
    s.foreBrilliance = std::clamp(ValInt(read("RondomForeBrilliance", "192")), 0, 255);
    s.backBrilliance = std::clamp(ValInt(read("RondomBackBrilliance", "64")), 0, 255);
    const QString origin = read("UseOriginSetting", "False");
    const QString random = read("RondomColor", "False");
    // Any UseOriginSetting other than exactly "True" means the memo's colours. With "True", only
    // an exact "False" in RondomColor means fixed colours; any other text, such as "true", means
    // random.
    if (origin != QLatin1String("True"))
        s.option = 2;
    else
        s.option = random == QLatin1String("False") ? 0 : 1;
    return s;
}

void writeErrandColorSettings(const ErrandColorSettings& s) {
    auto write = [](const char* key, const QString& value) {
        WriteIniValue(kColorSection, QString::fromLatin1(key), value);
    };
    write("ForeColor", Str(s.fore));
    write("BackColor", Str(s.back));
    write("RondomForeBrilliance", Str(s.foreBrilliance));
    write("RondomBackBrilliance", Str(s.backBrilliance));
    const QString yes = QStringLiteral("True");
    const QString no = QStringLiteral("False");
    switch (s.option) {
    case 0:
        write("UseOriginSetting", yes);
        write("RondomColor", no);
        break;
    case 1:
        write("UseOriginSetting", yes);
        write("RondomColor", yes);
        break;
    // Option 2 leaves the stored RondomColor as it is; readErrandColorSettings ignores it once
    // UseOriginSetting is "False".
    default:
        write("UseOriginSetting", no);
        break;
    }
}

bool dropReturnsToMemo(const QRect& memo, const QPoint& point) {
    // Edges count as outside: with memo top 100 and height 50, y must lie between 101 and 149.
    return memo.top() < point.y() && point.y() < memo.top() + memo.height() && memo.left() < point.x() &&
           point.x() < memo.left() + memo.width();
}

} // namespace rupa
