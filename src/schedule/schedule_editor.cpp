/*
 * Loads the records of one day, or of a run of days, from a data file and edits them one kind at a
 * time. LoadDay fills DayRecords, builds the captions and calls SelectKind, which copies the
 * kind's group into WorkList and keeps a Snapshot for the save's change check. Field setters
 * change only the record at SelIndex (1-based). The list commands reorder WorkList and then call
 * Renumber, so that each SetDate follows its position under BaseCode. WorkList is never left
 * empty, because selected() reads it without checking.
 */
#include "schedule/schedule_editor.h"

#include "app/date_format.h"
#include "app/settings_store.h"
#include "app/vb.h"
#include "data/data_file.h"
#include "data/date_code.h"
#include "data/kikan.h"
#include "data/record_groups.h"
#include "data/record_ops.h"
#include "platform/message_box.h"
#include "schedule/editor_texts.h"

namespace rupa {

using platform::MsgBox;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

// Built on the first call and then shared by every caller for the rest of the run.
const EditorTexts& editorTexts() {
    static const EditorTexts texts;
    return texts;
}

namespace {

// A record without a picture of its own whose text contains this word gets built-in picture 100.
const QString kBirthday = QStringLiteral("誕生日");

std::vector<RecordPtr> toVector(const RecordCollection& records) {
    std::vector<RecordPtr> out;
    for (const RecordPtr& r : records)
        out.push_back(r);
    return out;
}

RecordCollection toCollection(const std::vector<RecordPtr>& records) {
    RecordCollection out;
    for (const RecordPtr& r : records)
        out.add(r);
    return out;
}

} // namespace

// Icon stores the picker's index plus one, and 0 means no picture was chosen. For example, Icon 12
// gives imgSchIconAdd(11). Without a picture, a birthday record gets built-in picture 100; any
// other record gets its kind's picture, KindNumber(kind) - 1, raised to at least 0.
IconRef iconOf(const OneData& record, int kind) {
    if (record.Icon >= 1)
        return {false, record.Icon - 1};
    if (record.Naiyou.contains(kBirthday))
        return {true, 100};
    return {true, std::max(KindNumber(kind) - 1, 0)};
}

// For a record whose Syubetu starts with "IC", answer 0 does not clear the picture. Character 3 of
// Syubetu chooses the result: "0" gives 7 and anything else gives 8.
int iconAfterPick(const OneData& record, int pickerResult) {
    if (pickerResult < 0)
        return record.Icon;
    if (pickerResult == 0 && record.Syubetu.startsWith(QLatin1String("IC")))
        return Mid(record.Syubetu, 3, 1) == QLatin1String("0") ? 7 : 8;
    return pickerResult;
}

// For example, "01" becomes "0100". A string of four or more characters is returned unchanged.
QString paddedKakutyou(const QString& kakutyou) {
    return kakutyou.size() >= 4 ? kakutyou : kakutyou + QString(4 - kakutyou.size(), QLatin1Char('0'));
}

// position counts from 1 and must be at least 1. For example, withFlag("01", 4, true) pads to
// "0100" and then sets character 4, giving "0101".
QString withFlag(const QString& kakutyou, int position, bool on) {
    QString k = paddedKakutyou(kakutyou);
    while (k.size() < position)
        k += QLatin1Char('0');
    k[position - 1] = on ? QLatin1Char('1') : QLatin1Char('0');
    return k;
}

// Character 2 is tested before character 3, so "0110" gives item 2.
int furikaeItem(const QString& kakutyou) {
    if (Mid(kakutyou, 2, 1) == QLatin1String("1"))
        return 2;
    if (Mid(kakutyou, 3, 1) == QLatin1String("1"))
        return 1;
    return 0;
}

// Sets at most one of the two characters. Item 2 sets character 2, item 1 sets character 3, and
// item 0 clears both; for example, item 1 on "0100" gives "0010".
QString withFurikae(const QString& kakutyou, int item) {
    QString k = withFlag(kakutyou, 2, item == 2);
    return withFlag(k, 3, item == 1);
}

QString cleanClipboardText(const QString& text) {
    QString out;
    out.reserve(std::min<qsizetype>(text.size(), kMaxClipboardChars));
    // Both the loop and the limit count UTF-16 units, so a kept surrogate pair uses two of the
    // kMaxClipboardChars units.
    for (qsizetype i = 0; i < text.size() && out.size() < kMaxClipboardChars; ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate()) {
            if (i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                if (out.size() + 2 > kMaxClipboardChars)
                    break; // never keep half of a pair
                out += c;
                out += text[++i];
            }
            // A high surrogate without a following low surrogate is dropped here.
            continue;
        }
        if (c.isLowSurrogate())
            continue;
        const char16_t u = c.unicode();
        // Drops C0 control characters other than CR, LF and tab, and also DEL.
        if ((u < 0x20 && u != u'\r' && u != u'\n' && u != u'\t') || u == 0x7F)
            continue;
        out += c;
    }
    return out;
}

// Eight names, one per colour index 0 to 7, which is the range setColor accepts. Each name is read
// from the data setting for that index, with the built-in name as its default.
QStringList colorNames() {
    static const char16_t* defaults[] = {u"黒", u"赤", u"青", u"緑", u"黄色", u"紫", u"シアン", u"白"};
    QStringList names;
    for (int i = 0; i < 8; ++i)
        names << dataSetting(QStringLiteral("Color") + Str(i), QString::fromUtf16(defaults[i]));
    return names;
}

QStringList markChoices() {
    static const char16_t* defaults[] = {u"＿", u"○", u"△", u"×", u"▽", u"◇", u"◆", u"〆", u"☆", u"★"};
    QStringList marks;
    for (int i = 0; i < 10; ++i)
        marks << dataSetting(QStringLiteral("Mark") + Str(i), QString::fromUtf16(defaults[i]));
    return marks;
}

// Starts with one empty record so that selected() and SelIndex 1 are valid before LoadDay runs.
ScheduleEditor::ScheduleEditor() {
    WorkList.push_back(std::make_shared<OneData>());
}

// In range mode, character 4 of Kakutyou is set, so the new row is painted with the pale
// background.
RecordPtr ScheduleEditor::blankRecord() const {
    RecordPtr r = NewRecord(KindIndex, BaseCode, DataFile);
    if (rangeMode())
        r->Kakutyou = QStringLiteral("0001");
    return r;
}

// Keeps a record of the first day only if the same text, or that text followed by ここから, appears on
// every later day up to the last. On the last day, a matching entry may also end in any four
// characters that replace ここから. For example, "旅行ここから", then "旅行" on each middle day, then "旅行ここまで"
// is kept and shown as "旅行". The result holds copies with ここから removed, so edits never touch the
// file's own records.
RecordCollection ScheduleEditor::rangeRecords() const {
    if (!DataFile)
        return {};
    static const QString from = QStringLiteral("ここから");
    std::vector<RecordPtr> kept = toVector(DataFile->GetYotei(StartDay));
    // The loop stops as soon as no record of the first day is left.
    for (QDate day = StartDay.addDays(1); day < EndDay && !kept.empty(); day = day.addDays(1)) {
        QStringList there;
        for (const RecordPtr& r : DataFile->GetYotei(day))
            there << r->Naiyou;
        std::erase_if(kept, [&](const RecordPtr& c) {
            for (const QString& n : there)
                if (c->Naiyou == n || c->Naiyou == n + from)
                    return false;
            return true;
        });
    }
    QStringList atEnd;
    for (const RecordPtr& r : DataFile->GetYotei(EndDay))
        atEnd << r->Naiyou;
    std::erase_if(kept, [&](const RecordPtr& c) {
        for (const QString& n : atEnd)
            if (c->Naiyou == n || (n.size() > 3 && c->Naiyou == n.left(n.size() - 4) + from))
                return false;
        return true;
    });
    RecordCollection out;
    for (const RecordPtr& r : kept) {
        RecordPtr copy = CopyRecord(*r);
        if (copy->Naiyou.endsWith(from))
            copy->Naiyou.chop(from.size());
        out.add(copy, copy->SetDate);
    }
    return out;
}

void ScheduleEditor::refreshDayRecords() {
    if (!DataFile)
        DayRecords = {};
    else
        DayRecords = rangeMode() ? rangeRecords() : DataFile->GetAllYotei(StartDay);
}

// A group that holds only one record with empty Naiyou counts as 0. Right() keeps two characters,
// so 3 becomes " 3" and 12 stays "12".
QString ScheduleEditor::CountPrefix(int kind) const {
    const RecordCollection group = GroupOfDate(kind, DayRecords, StartDay, DataFile);
    qsizetype n = group.count();
    if (n == 1 && group.at(0)->Naiyou.isEmpty())
        n = 0;
    return Right(QStringLiteral(" ") + QString::number(n), 2) + editorTexts().countSuffix;
}

void ScheduleEditor::captions() {
    const EditorTexts& t = editorTexts();
    for (int i = 0; i < kKindCount; ++i) {
        optionCaptions_[i] = CountPrefix(i) + KindPhrase(StartDay, i);
        comboItems_[i] = optionCaptions_[i];
    }
    // A range only takes kind 0. Its caption formats StartDay with t.rangeOnce when the Gengou
    // setting is "0" and with t.rangeOnceEra otherwise. Every other combo item shows
    // t.notAvailable.
    if (rangeMode()) {
        const bool western = dataSetting(QStringLiteral("Gengou"), QStringLiteral("0")) == QLatin1String("0");
        optionCaptions_[0] = CountPrefix(0) + formatDate(StartDay, western ? t.rangeOnce : t.rangeOnceEra);
        comboItems_[0] = optionCaptions_[0];
        for (int i = 1; i < kKindCount; ++i)
            comboItems_[i] = t.notAvailable;
    }
}

QString ScheduleEditor::title() const {
    // Drops the first four characters of the combo item, which begin with the two-character count
    // from CountPrefix.
    return comboItems_[KindIndex].mid(4) + editorTexts().titleSuffix;
}

void ScheduleEditor::LoadDay(const QDate& start, const QDate& end, int kind, int row, DATACLASS* file) {
    StartDay = start;
    // An invalid end makes a single day, so rangeMode() is false.
    EndDay = end.isValid() ? end : start;
    DataFile = file;
    refreshDayRecords();
    captions();
    SelectKind(kind);
    const int count = int(WorkList.size());
    // row counts from 0. A negative row selects the last record, and a row past the end selects
    // the first. With 3 records, row 1 selects 2, row 5 selects 1, and -1 selects 3.
    SelectRow(row < 0 ? count : (row + 1 <= count ? row + 1 : 1));
}

// SelectKind reloads WorkList from DayRecords and so discards typed edits. This refuses to call it
// for the kind already shown or for a kind that range mode forbids.
bool ScheduleEditor::chooseKind(int kind) {
    if (kind < 0 || kind >= kKindCount || kind == KindIndex || (rangeMode() && kind != 0))
        return false;
    SelectKind(kind);
    return true;
}

bool ScheduleEditor::SelectKind(int kind) {
    if (kind < 0 || kind >= kKindCount)
        kind = 0;
    bool chosen = true;
    if (rangeMode() && kind != 0) {
        kind = 0;
        chosen = false;
    }
    KindIndex = kind;
    // WorkList[0] is read below, so the group is expected to hold at least one record.
    WorkList = toVector(GroupOfDate(kind, DayRecords, StartDay, DataFile));
    // A copy of the group as loaded. The save compares it with the file's current list to find
    // changes made by another writer.
    Snapshot = CopyRecords(toCollection(WorkList));
    if (WorkList.size() == 1 && WorkList[0]->Naiyou.isEmpty()) {
        if (rangeMode())
            WorkList[0]->Kakutyou = QStringLiteral("0001");
    }
    BaseCode = BaseSetDate(WorkList[0]->SetDate);
    SelectRow(1);
    return chosen;
}

void ScheduleEditor::SelectRow(int n) {
    // For example, with 3 records, 0 gives 1 and 9 gives 3.
    SelIndex = std::clamp(n, 1, int(WorkList.size()));
    OneData& r = selected();
    // Padding lets the Mid checks on characters 1 to 4 read a real character.
    if (r.Kakutyou.size() < 4)
        r.Kakutyou = paddedKakutyou(r.Kakutyou);
}

std::vector<RowView> ScheduleEditor::rows() const {
    std::vector<RowView> out;
    int n = 0;
    for (const RecordPtr& r : WorkList) {
        ++n;
        RowView v;
        v.caption = QStringLiteral("    ") + r->Naiyou;
        v.icon = iconOf(*r, KindIndex);
        v.selected = n == SelIndex;
        v.paleBackground = Mid(r->Kakutyou, 4, 1) == QLatin1String("1");
        v.color = r->Color;
        out.push_back(v);
    }
    return out;
}

PreviewPlan ScheduleEditor::preview(const std::array<int, 7>& weekColors) const {
    PreviewPlan p;
    p.dayNumber = QString::number(StartDay.day());
    p.frontColor = weekColors[size_t(weekday0(StartDay))];
    int i = 0;
    for (const RecordPtr& r : WorkList) {
        ++i;
        if (r->Naiyou.isEmpty())
            continue;
        // Such a record colours the day number instead of adding a mark. When several do, the last
        // one wins.
        if (Mid(r->Kakutyou, 1, 1) == QLatin1String("1")) {
            p.frontColor = r->Color;
            p.ownColor = true;
            continue;
        }
        // i counts every record, including skipped ones. Record 1 drops 2 pixels; record 4 drops 8
        // % 7 = 1; record 3, if its SetDate starts with "Tei", drops 6 + 2 = 8.
        const int drop = (2 * i) % 7 + (r->SetDate.startsWith(QLatin1String("Tei")) ? 2 : 0);
        p.marks.push_back({r->Mark, r->Color, drop});
    }
    return p;
}

void ScheduleEditor::setNaiyou(const QString& text) {
    selected().Naiyou = text;
}
void ScheduleEditor::setColor(int index) {
    if (index >= 0 && index < 8)
        selected().Color = index;
}
void ScheduleEditor::setMark(const QString& mark) {
    selected().Mark = mark;
}
void ScheduleEditor::setKikanItem(int item) {
    if (item >= 0 && item < kKikanChoiceCount)
        selected().Kikan = kikanValue(item);
}
int ScheduleEditor::kikanItem() const {
    return kikanPosition(selected().Kikan);
}
void ScheduleEditor::setMemo(const QString& text) {
    selected().Memo = text;
}
void ScheduleEditor::setChangeDayColor(bool on) {
    selected().Kakutyou = withFlag(selected().Kakutyou, 1, on);
}
void ScheduleEditor::setFurikae(int item) {
    selected().Kakutyou = withFurikae(selected().Kakutyou, item);
}
void ScheduleEditor::setListBackground(bool on) {
    selected().Kakutyou = withFlag(selected().Kakutyou, 4, on);
}
void ScheduleEditor::applyIconPick(int pickerResult) {
    selected().Icon = iconAfterPick(selected(), pickerResult);
}

bool ScheduleEditor::Add() {
    if (int(WorkList.size()) >= kMaxListRecords) {
        MsgBox(editorTexts().tooMany, MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }
    // SelIndex is 1-based, so this position is just after the selected record.
    WorkList.insert(WorkList.begin() + SelIndex, blankRecord());
    Renumber();
    SelectRow(SelIndex + 1);
    return true;
}

// If the list is full, Add refuses, but the last row stays selected.
void ScheduleEditor::AddLast() {
    SelectRow(int(WorkList.size()));
    Add();
}

bool ScheduleEditor::Delete() {
    if (selected().Syubetu.startsWith(QLatin1String("IC")) &&
        MsgBox(editorTexts().deletePictureEvent, MsgButtons::YesNo, MsgIcon::Question, QString(), 1) !=
            MsgResult::Yes)
        return false;
    // The only record is replaced with a blank one rather than removed, so WorkList never becomes
    // empty.
    if (WorkList.size() == 1) {
        WorkList[0] = blankRecord();
        SelectRow(1);
        return true;
    }
    const int removed = SelIndex;
    WorkList.erase(WorkList.begin() + (removed - 1));
    Renumber();
    // Selects the record before the removed one. For example, removing row 3 selects row 2;
    // removing row 1 selects the record that moved up into row 1.
    SelectRow(removed > 1 ? removed - 1 : 1);
    return true;
}

void ScheduleEditor::Up() {
    if (SelIndex <= 1)
        return;
    std::swap(WorkList[size_t(SelIndex - 1)], WorkList[size_t(SelIndex - 2)]);
    Renumber();
    SelectRow(SelIndex - 1);
}

void ScheduleEditor::Down() {
    if (SelIndex >= int(WorkList.size()))
        return;
    // The vector is 0-based, so SelIndex - 1 is the selected record and SelIndex is the one below
    // it.
    std::swap(WorkList[size_t(SelIndex - 1)], WorkList[size_t(SelIndex)]);
    Renumber();
    SelectRow(SelIndex + 1);
}

// The new record always goes to the end, whatever is selected. It stays empty when there is no
// text.
void ScheduleEditor::FromClipboard(const QString& text, bool hasText) {
    RecordPtr r = blankRecord();
    if (hasText)
        r->Naiyou = cleanClipboardText(text);
    WorkList.push_back(r);
    Renumber();
    SelectRow(int(WorkList.size()));
}

// The first record gets groupCode(BaseCode, 0), and each following record gets the next number.
void ScheduleEditor::Renumber() {
    for (size_t n = 0; n < WorkList.size(); ++n)
        WorkList[n]->SetDate = groupCode(BaseCode, int(n));
}

} // namespace rupa
