// Errands as a user meets them: written in the editor, posted from the memo,
// moved, found again after a restart, and returned by a click on the icon.
#include "app/globals.h"
#include "app/settings_store.h"
#include "app/text_file.h"
#include "errands/errand_window.h"
#include "errands/sticky_note_window.h"
#include "memo/memo_window.h"
#include "platform/screen.h"
#include "shell/errand_wiring.h"
#include "shell/shell.h"
#include "support/test_env.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace rupa {
namespace {

// Moves carry no button and releases no held buttons, as real events do; globalShift moves only
// the global position, so a move can jump the pointer, say by 500 by 300, while the local point
// stays the same.
void mouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPoint at, QPoint globalShift = {}) {
    QMouseEvent e(type, at, w->mapToGlobal(at) + globalShift,
                  type == QEvent::MouseMove ? Qt::NoButton : button,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), {});
    QApplication::sendEvent(w, &e);
}

frmExp* shownMemo() {
    // The memo hook may be unset, which gives null; otherwise EXPDENGON is called on the memo
    // before it is returned.
    frmExp* memo = errandHooks().memo ? errandHooks().memo() : nullptr;
    if (memo)
        memo->EXPDENGON();
    return memo;
}

frmExpYouken* noteOf(const QString& hash) {
    // Null when the board is not a StickyNotes or no note is shown for that hash.
    auto* notes = dynamic_cast<StickyNotes*>(stickyNoteBoard());
    return notes ? notes->shownNote(hash) : nullptr;
}

TEST(ErrandsEndToEnd, WrittenPostedMovedRestartedAndReturned) {
    test::TestEnv env;
    env.useUser(QStringLiteral("taro"));
    saveDataSetting(QStringLiteral("UserName"), QStringLiteral("taro"));
    saveDataSetting(QStringLiteral("CalView"), QStringLiteral("0"));
    saveDataSetting(QStringLiteral("ExpBackGrp"), QStringLiteral("0"));
    // setScreen returns the screen it replaces, which is put back at the end of the test.
    const auto previousScreen =
        platform::setScreen(std::make_shared<platform::FixedScreen>(QRect(0, 0, 1280, 1024), 15));
    QString hash;
    QPoint placed;
    {
        Shell tray;
        ASSERT_TRUE(tray.load(env.programFolder(), QString(), false));
        openErrandEditor();
        frmYoukenWrite* ed = frmYoukenWrite::instance();
        ASSERT_TRUE(ed);
        ed->txtInput->setPlainText(QStringLiteral("牛乳を買う"));
        ed->cmdMakeNew->click();
        ed->txtInput->setPlainText(QStringLiteral("電話する"));
        // After this click Personal.you holds the second text in CP932.
        ed->Command1->click();
        EXPECT_TRUE(env.readFile(QStringLiteral("taro/Personal.you"))
                        .contains(encodeCp932(QStringLiteral("電話する"))))
            << "電話する in CP932";

        frmExp* memo = shownMemo();
        ASSERT_TRUE(memo);
        memo->move(100, 100);
        ASSERT_GE(memo->imgYouken.size(), 4u);
        // Pressed and released over the first errand's icon: its note opens there.
        QLabel* icon = memo->imgYouken[2];
        mouse(icon, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(4, 4));
        mouse(icon, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(4, 4));
        // Notes are looked up by the Mark of the first record in class 1.
        hash = gErrands.OneClass(1)->ColData.at(0)->Mark;
        frmExpYouken* note = noteOf(hash);
        ASSERT_TRUE(note);
        // While its note is out, the errand's label in the memo is hidden.
        EXPECT_FALSE(memo->lblYouken[2]->isVisibleTo(memo));
        // Moved far from the memo.
        mouse(note->lblExp, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(10, 5));
        mouse(note->lblExp, QEvent::MouseMove, Qt::LeftButton, QPoint(10, 5), QPoint(500, 300));
        // Read before the release, since the move is what places the note.
        placed = note->pos();
        mouse(note->lblExp, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(10, 5));
        EXPECT_GT(placed.x(), 500);
    }
    const QByteArray prp = env.readFile(QStringLiteral("taro/Personal.prp"));
    // The position file holds exactly two CR LF terminated lines.
    ASSERT_EQ(prp.count("\r\n"), 2);
    // Each coordinate is stored times 15 as six uppercase hex digits, x first: x 600 gives 9000,
    // written 002328.
    EXPECT_TRUE(prp.startsWith(QStringLiteral("%1%2")
                                   .arg(placed.x() * 15, 6, 16, QLatin1Char('0'))
                                   .arg(placed.y() * 15, 6, 16, QLatin1Char('0'))
                                   .toUpper()
                                   .toLatin1()));
    {
        Shell again;
        ASSERT_TRUE(again.load(env.programFolder(), QString(), false));
        // A second Shell reads the same files, as a restart would.
        ASSERT_TRUE(shownMemo());
        frmExpYouken* note = noteOf(hash);
        ASSERT_TRUE(note) << "the note comes back after a restart";
        EXPECT_EQ(note->pos(), placed);
        mouse(note->imgYouken, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(3, 3));
        mouse(note->imgYouken, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(3, 3));
        // A click on the note's icon hides the note and shows its label in the memo again.
        EXPECT_FALSE(note->isVisible());
        EXPECT_TRUE(errandHooks().memo()->lblYouken[2]->isVisibleTo(errandHooks().memo()));
    }
    const QByteArray back = env.readFile(QStringLiteral("taro/Personal.prp"));
    // After the return, the stored position is all zeros: twelve digits at the start and six more
    // at offset 24.
    EXPECT_TRUE(back.startsWith("000000000000")) << back.toStdString();
    EXPECT_EQ(back.mid(24, 6), "000000");
    EXPECT_TRUE(
        env.readFile(QStringLiteral("taro/Personal.you")).contains(encodeCp932(QStringLiteral("牛乳を買う"))))
        << "牛乳を買う in CP932";
    // Cleared so later tests in the same process start with it false.
    gEnding = false;
    platform::setScreen(previousScreen);
}

} // namespace
} // namespace rupa
