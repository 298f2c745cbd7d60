#pragma once
// The schedule editor's state and rules without a window: which records of
// which kind on which day (or run of days) are being edited, the edits the
// controls make, the list commands, and the whole save with its change
// check. The window frmWriteNew only shows what this says and forwards the
// user's actions; questions and messages go through the message-box service.
#include "data/one_data.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace rupa {

inline constexpr int kKindCount = 7;
inline constexpr int kMaxListRecords = 100; // one kind's list on one day
inline constexpr int kMaxDayRecords = 100;  // date-only records of one day after a range save
// Clipboard text longer than this is cut: a record is a line of a calendar, not a document.
inline constexpr int kMaxClipboardChars = 32000;

// A picture for a record: a kind's own picture (imgSchIcon) or a selectable one (imgSchIconAdd).
struct IconRef {
    bool builtIn = true;
    int index = 0; // imgSchIcon(index) or imgSchIconAdd(index)
    friend bool operator==(const IconRef&, const IconRef&) = default;
};
// The picture of a record shown in a list of the kind's records.
IconRef iconOf(const OneData& record, int kind);

// What the 誕生日 rule and the kinds give for Icon 0 and the picker's answer.
// The answer of the icon picker applied to a record: −1 keeps it; records
// linked to a picture event never go back to 0.
int iconAfterPick(const OneData& record, int pickerResult);

// cmbFurikae's item for a Kakutyou, and the Kakutyou characters 2 and 3 of an item.
int furikaeItem(const QString& kakutyou);
QString withFurikae(const QString& kakutyou, int item);
// Kakutyou padded on the right with "0" to four characters.
QString paddedKakutyou(const QString& kakutyou);
// Character n (from 1) of a Kakutyou set to on or off.
QString withFlag(const QString& kakutyou, int position, bool on);

// Text from the clipboard made safe for a record: no control characters but
// line breaks and tabs, no unpaired surrogate halves, at most kMaxClipboardChars.
QString cleanClipboardText(const QString& text);

// The colour names ("Color 0".."Color 7") and marks ("Mark 0".."Mark 9") the user set.
QStringList colorNames();
QStringList markChoices();

// One row of the record list as DrawList paints it.
struct RowView {
    QString caption; // four blanks + Naiyou
    IconRef icon;
    bool selected = false;
    bool paleBackground = false; // Kakutyou character 4: the record colour's pale tint
    int color = 0;
};

// One mark of the preview.
struct PreviewMark {
    QString mark;
    int color = 0;
    int drop = 0; // pixels lower than the day number's top
};
struct PreviewPlan {
    QString dayNumber;
    int frontColor = 0;    // colour index; front in gColorHalf, shadow in gColorBase …
    bool ownColor = false; // … or, for a record's own colour, front gColorBase and shadow gColorHalf
    std::vector<PreviewMark> marks;
};

enum class SaveOutcome {
    Saved,       // written; the editor shows the saved list
    Refused,     // national-holiday data: edits discarded
    KeptTheirs,  // another writer's change and the user chose theirs
    DayOverflow, // a range save would put more than 100 records on a day; nothing changed
    WriteFailed, // the file could not be written (the user was told); the edits stay
};

class ScheduleEditor {
public:
    ScheduleEditor();

    // SETUP/LoadDay: the records of a day or a run of days of one data file.
    void LoadDay(const QDate& start, const QDate& end, int kind, int row, DATACLASS* file);
    // Shows the list of a kind as the file holds it; false when range mode fell back to kind 0.
    bool SelectKind(int kind);
    // The user chose a kind in the options or the combo box: what was typed
    // stays unless another kind is really chosen. False when nothing changed
    // (the kind already shown, or a kind a range cannot take).
    bool chooseKind(int kind);
    void SelectRow(int n); // 1-based
    // A fresh record after the last one (callers opening on a new record).
    void AddLast();

    // State.
    QDate StartDay, EndDay;
    int KindIndex = 0;
    DATACLASS* DataFile = nullptr;
    RecordCollection DayRecords;
    std::vector<RecordPtr> WorkList;
    RecordCollection Snapshot;
    QString BaseCode;
    int SelIndex = 1;

    bool rangeMode() const { return StartDay != EndDay; }
    OneData& selected() { return *WorkList[size_t(SelIndex - 1)]; }
    const OneData& selected() const { return *WorkList[size_t(SelIndex - 1)]; }

    // Texts of the kind selector and the window title.
    QString CountPrefix(int kind) const;
    std::array<QString, kKindCount> optionCaptions() const { return optionCaptions_; }
    std::array<QString, kKindCount> comboItems() const { return comboItems_; }
    bool optionEnabled(int kind) const { return !rangeMode() || kind == 0; }
    QString title() const;

    // The list and the preview.
    std::vector<RowView> rows() const;
    PreviewPlan preview(const std::array<int, 7>& weekColors) const;

    // Field edits on the selected record.
    void setNaiyou(const QString& text);
    void setColor(int index);
    void setMark(const QString& mark);
    void setKikanItem(int item);
    void setMemo(const QString& text);
    void setChangeDayColor(bool on);
    void setFurikae(int item);
    void setListBackground(bool on);
    void applyIconPick(int pickerResult);
    // cmbWhen's item for the selected record.
    int kikanItem() const;

    // List commands. Add and Delete return false when they did nothing.
    bool Add();
    bool Delete();
    void Up();
    void Down();
    void FromClipboard(const QString& text, bool hasText);
    void Renumber();

    // The save of the chosen kind's list (button 0 or 2).
    SaveOutcome SaveKindList();
    // The editor closes with an edit that could not be written: the user gave it up.
    void abandonUnsaved();

private:
    RecordPtr blankRecord() const;
    RecordCollection currentList() const; // the kind's list as the data file holds it now
    RecordCollection rangeRecords() const;
    void refreshDayRecords();
    void captions();
    bool saveRange(const std::vector<RecordPtr>& newList);

    std::array<QString, kKindCount> optionCaptions_;
    std::array<QString, kKindCount> comboItems_;
};

} // namespace rupa
