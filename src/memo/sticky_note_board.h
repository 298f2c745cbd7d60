#pragma once
// The sticky notes of posted errands as the memo keeps them in step, and the
// tray tip the memo composes. The errand windows install the board; until
// they do the memo simply does without notes.
#include "data/one_data.h"

#include <QString>
#include <memory>

namespace rupa {

// The open sticky notes, as the memo keeps them in step with the errands.
// Every note has a hash (the errand it shows) and a flag that a rebuild
// clears first and sets on every note it still wants.
class StickyNoteBoard {
public:
    virtual ~StickyNoteBoard() = default;
    // Flag = 0 on every open note.
    virtual void clearFlags() = 0;
    // A posted errand: every note with the hash is set up again (Flag = 1);
    // a new note is opened when none shows it yet.
    virtual void showPosted(const RecordPtr& record, int index, const QString& hash) = 0;
    // The errand is back in the memo: its notes close.
    virtual void closeHash(const QString& hash) = 0;
    // Closes the notes whose flag is still 0.
    virtual void closeUnflagged() = 0;
    virtual void closeAll() = 0;
};

// The board in use, or nullptr while there are no sticky notes.
StickyNoteBoard* stickyNoteBoard();
std::shared_ptr<StickyNoteBoard> setStickyNoteBoard(std::shared_ptr<StickyNoteBoard> board);

// The tray icon's tip as the memo last composed it.
extern QString gTrayTip;

} // namespace rupa
