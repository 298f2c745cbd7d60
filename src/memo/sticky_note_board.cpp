/*
 * Keeps the one installed sticky note board in a function-local static; installing swaps in the
 * new board and returns the previous one.
 */
#include "memo/sticky_note_board.h"

namespace rupa {

QString gTrayTip;

namespace {
std::shared_ptr<StickyNoteBoard>& board() {
    static std::shared_ptr<StickyNoteBoard> b;
    return b;
}
} // namespace

StickyNoteBoard* stickyNoteBoard() {
    return board().get();
}

std::shared_ptr<StickyNoteBoard> setStickyNoteBoard(std::shared_ptr<StickyNoteBoard> b) {
    std::swap(board(), b);
    return b;
}

} // namespace rupa
