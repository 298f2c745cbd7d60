#pragma once
// The errand editor without its window: the working list of one errand file,
// its insert/delete/move rules, the deletion log "LogYouke.txt", and the
// write that checks first whether someone else changed the file meanwhile.
// Also the errand made from a text (clipboard) and the colour-rule settings
// of the colour dialog.
#include "data/data_set.h"
#include "data/youken_attr.h"

#include <QDateTime>
#include <QList>
#include <functional>

namespace rupa {

inline const QString kErrandLogFile = QStringLiteral("LogYouke.txt");
inline const QString kErrandBusyText = QStringLiteral("誰かが用件のデータファイルを使用中です。\r\n"
                                                      "そのために現在書き換えできません。");
// The built-in icon number of errands (kind 0), used when no file default is set.
inline constexpr int kErrandBuiltInIcon = 1000;

// Reads the attributes a record carries, with its text, icon, hash and file.
YoukenAttr attrOfRecord(const OneData& record);
// A blank errand coloured by the current rule, with a fresh hash.
YoukenAttr newBlankErrand(DATACLASS* file, int icon);

class ErrandEditorModel {
public:
    DATACLASS* YoukenFile = nullptr;
    QList<YoukenAttr> YoukenList;
    QList<YoukenAttr> YoukenSnapshot;
    int SelYouken = -1; // 0-based; −1 = none
    bool editable = true;
    int NewYoukenIcon = kErrandBuiltInIcon;

    // Loads the file (busy = not editable) and takes its errands as the
    // working list; a file without errands gives one blank errand.
    void load(DATACLASS* file);
    // The icon number a new errand starts with (0 = the errand picture).
    int newErrandIcon() const { return NewYoukenIcon > 1000 ? NewYoukenIcon - 1000 : 0; }

    int count() const { return int(YoukenList.size()); }
    YoukenAttr* selected() {
        return SelYouken >= 0 && SelYouken < count() ? &YoukenList[SelYouken] : nullptr;
    }
    // A new errand before position p (0-based, clamped to the end); it becomes the selection.
    void insertAt(int p);
    // Removes the selected errand; the selection stays at its place or goes to
    // the last one. An emptied list gets one blank errand.
    void removeSelected();
    // Swap with the neighbour; false at the ends or without a selection.
    bool moveUp();
    bool moveDown();

    enum class WriteResult { Written, Busy, ChangedByOthers, Declined, SaveFailed };
    // The write: load the file, compare with the snapshot (askOverwrite is asked
    // when it differs; false = Declined), replace the records by the non-empty
    // errands and save.
    WriteResult write(const std::function<bool()>& askOverwrite);
    // The file's records differ from the snapshot in count, text or icon.
    bool changedByOthers() const;
};

// The log's entry for a deleted errand: a heading line with the time, then the text.
QString errandLogEntry(const QDateTime& when, const QString& text);
// Appends an entry to "LogYouke.txt" in folder; false with the message's text on failure.
bool appendErrandLog(const QString& folder, const QString& text, const QDateTime& when,
                     QString* message = nullptr);
// YoukenLog: 0 never, 1 ask, anything else always.
int errandLogMode();
void setErrandLogMode(int mode);

// A new errand with text at the end of the first errand file, saved; nullptr
// when there is no errand file or the save failed.
RecordPtr MakeYoukenFromText(const QString& text);

// The colour rule of new errands as the colour dialog shows and stores it.
struct ErrandColorSettings {
    qint32 fore = 0;
    qint32 back = 0xFFFFF;
    int foreBrilliance = 192;
    int backBrilliance = 64;
    int option = 2; // 0 fixed, 1 random, 2 the memo's colours
};
ErrandColorSettings readErrandColorSettings();
void writeErrandColorSettings(const ErrandColorSettings& s);

// A note dropped with the pointer at point goes back to the memo only when the
// point lies strictly inside the memo's rectangle (all in twips).
bool dropReturnsToMemo(const QRect& memo, const QPoint& point);

} // namespace rupa
