/*
 * Plugs the errand windows into the hook tables of the errand code and the memo, and removes them
 * again. wireErrands fills the hooks and creates the sticky note board; unwireErrands closes the
 * notes, clears the hooks it set and deletes the editor and colour windows.
 */
#include "shell/errand_wiring.h"

#include "data/schedule_icons.h"
#include "errands/errand_colors_window.h"
#include "errands/errand_window.h"
#include "errands/sticky_note_window.h"
#include "memo/memo_window.h"

namespace rupa {

void openErrandEditor() {
    // Without a first errand file nothing opens.
    if (DATACLASS* file = gErrands.OneClass(1))
        frmYoukenWrite::open()->SETUP(1, file);
}

void makeErrandFromText(const QString& text) {
    if (MakeYoukenFromText(text))
        refreshMemoIfVisible();
}

void wireErrands(std::function<frmExp*()> memo, const QIcon& windowIcon) {
    ErrandHooks& hooks = errandHooks();
    hooks.memo = std::move(memo);
    hooks.windowIcon = windowIcon;
    hooks.iconPicture = [](int icon) {
        // Icon numbers start at 1: icon 1 gives picture 0, while 0 or anything above
        // kSchIconAddCount gives an empty pixmap.
        return icon >= 1 && icon <= kSchIconAddCount ? QPixmap(schIconAddPicture(icon - 1)) : QPixmap();
    };
    MemoHooks& m = memoHooks();
    m.errandEditor = [](int index, DATACLASS* file) {
        if (file)
            frmYoukenWrite::open()->SETUP(index, file);
    };
    m.makeYoukenFromText = makeErrandFromText;
    setStickyNoteBoard(std::make_shared<StickyNotes>());
}

void unwireErrands() {
    if (StickyNoteBoard* board = stickyNoteBoard())
        board->closeAll();
    setStickyNoteBoard(nullptr);
    MemoHooks& m = memoHooks();
    m.errandEditor = nullptr;
    m.makeYoukenFromText = nullptr;
    delete frmYoukenWrite::instance();
    delete frmYoukenColorSet::instance();
    errandHooks() = ErrandHooks{};
}

} // namespace rupa
