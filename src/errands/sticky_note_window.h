#pragma once
// frmExpYouken: a posted errand as a sticky note on the desktop — a small
// borderless window with the errand's icon and text in its own colours.
// Dragging moves it (its place is stored at once); dropping it onto the memo
// or clicking its icon puts the errand back into the memo; a double click
// opens the errand editor. StickyNotes keeps the notes in step with the
// memo's rebuilds.
#include "data/youken_attr.h"
#include "memo/sticky_note_board.h"

#include <QPointer>
#include <QWidget>
#include <vector>

class QFont;
class QLabel;
class QTimer;

namespace rupa {

// A note's text laid out to fit room (pixels): lines wider than it wrap, at a
// blank where there is one, and the rows that do not fit are left off, the
// last shown row ending in "…".
QString fitNoteText(const QString& text, const QFont& font, const QSize& room);

class frmExpYouken : public QWidget {
    Q_OBJECT
public:
    frmExpYouken();

    // Shows or refreshes the note of record, the index-th errand of its file.
    void SETUP(const RecordPtr& record, int index);

    QString Hash;
    qint32 Flag = 0;
    YoukenAttr NoteAttr;
    RecordPtr NoteRecord;
    int NoteIndex = 0;

    QLabel* lblExp = nullptr;
    QLabel* imgYouken = nullptr;

    // The end of a press on the note at (x, y) within it (pixels): the drop
    // rule for the left button after the move, the same check for others.
    void finishPress(const QPoint& pressPoint);
    // The icon was clicked: the errand goes back into the memo.
    void returnToMemo();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void writeAttributes();
    void backToMemo(bool rebuildFirst);
    QPoint pressPoint_;
    QPoint dragOffset_;
    bool manualDrag_ = false;
    bool systemMove_ = false;
    bool pressOnIcon_ = false;
    bool moved_ = false;
};

// gStickyNotes: every note window made so far (closed ones included, found
// again by their hash when their errand is posted once more).
class StickyNotes final : public StickyNoteBoard {
public:
    ~StickyNotes() override;
    void clearFlags() override;
    void showPosted(const RecordPtr& record, int index, const QString& hash) override;
    void closeHash(const QString& hash) override;
    void closeUnflagged() override;
    void closeAll() override;

    const std::vector<QPointer<frmExpYouken>>& notes() const { return notes_; }
    // The shown note of the hash, or nullptr.
    frmExpYouken* shownNote(const QString& hash) const;

private:
    std::vector<QPointer<frmExpYouken>> notes_;
};

} // namespace rupa
