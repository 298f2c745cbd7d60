/*
 * Tests the errand windows on a fixed 1280 by 1024 screen at 15 twips a pixel: sticky notes posted
 * from the memo, how they are placed, fitted, dragged and returned, the errand editor driven by
 * keys, the mouse and the accessibility tree, and the colour window's OK and Cancel. ErrandWindows
 * swaps in the fixed screen and a fresh sticky-note board before the memo is built, and points the
 * memo hook at it. It restores all of these afterwards. memo.EXPDENGON is the call that creates or
 * refreshes notes for posted errands after postErrand changes their attributes. Twips stored in
 * the .prp file are checked against pixel positions by dividing by 15.
 */
#include "app/form_position.h"
#include "errands/errand_colors_window.h"
#include "errands/errand_window.h"
#include "errands/sticky_note_window.h"

#include "errand_fixture.h"
#include "memo/memo_rules.h"
#include "memo/memo_window.h"
#include "platform/screen.h"
#include "support/gui_printers.h"

#include "app/text_file.h"
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace rupa {
namespace {

// The memo, the sticky notes and the editor on a 15-twips-a-pixel screen.
struct ErrandWindows : test::ErrandFixture {
    // Members are built in declaration order, so the screen and the note board are replaced before
    // memo is constructed and the memo sees only the test versions.
    std::shared_ptr<platform::Screen> previousScreen =
        platform::setScreen(std::make_shared<platform::FixedScreen>(QRect(0, 0, 1280, 1024), 15));
    std::shared_ptr<StickyNotes> notes = std::make_shared<StickyNotes>();
    std::shared_ptr<StickyNoteBoard> previousBoard = setStickyNoteBoard(notes);
    frmExp memo;

    ErrandWindows() {
        saveDataSetting(QStringLiteral("ExpBackGrp"), QStringLiteral("0"));
        // Lets errand code reach this test's memo through the hook table.
        errandHooks().memo = [this] { return &memo; };
    }
    ~ErrandWindows() override {
        // The editor and colour windows are single shared instances; deleting them keeps one
        // test's window state out of the next.
        delete frmYoukenWrite::instance();
        delete frmYoukenColorSet::instance();
        // Hooks are reset before the board and screen are restored, which reverses the order of
        // the setup.
        errandHooks() = ErrandHooks{};
        setStickyNoteBoard(previousBoard);
        platform::setScreen(previousScreen);
    }
    static void press(QWidget* w, Qt::MouseButton button, QPoint at) {
        // The Qt::MouseButtons argument holds the pressed button, as a real press reports it.
        QMouseEvent e(QEvent::MouseButtonPress, at, w->mapToGlobal(at), button, button, {});
        QApplication::sendEvent(w, &e);
    }
    static void release(QWidget* w, Qt::MouseButton button, QPoint at) {
        QMouseEvent e(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), button, {}, {});
        QApplication::sendEvent(w, &e);
    }
    static void drag(QWidget* w, QPoint from, QPoint to) {
        press(w, Qt::LeftButton, from);
        // The global position moves by the same offset as the local one, so the note follows the
        // pointer as a real drag would.
        QMouseEvent m(QEvent::MouseMove, to, w->mapToGlobal(from) + (to - from), Qt::NoButton, Qt::LeftButton,
                      {});
        QApplication::sendEvent(w, &m);
        // After the move the release comes where the pointer now is: the press point of the moved note.
        release(w, Qt::LeftButton, from);
    }
    // Latin-1 keeps every byte as one character, so the ASCII hex columns can be searched
    // directly.
    QString prp() const { return QString::fromLatin1(env.readFile(QStringLiteral("u/Personal.prp"))); }
};

TEST_F(ErrandWindows, NotesMoveStayAndGoBackToTheMemo) {
    saveErrands(personal(), {QStringLiteral("一行目\r\n二行目"), QStringLiteral("牛乳")});
    memo.move(100, 100);
    memo.EXPDENGON();
    // Passing 15*600 and 15*50 twips should place the note at pixel (600, 50).
    postErrand(*personal().ColData.at(0), 15 * 600, 15 * 50);
    memo.EXPDENGON();
    frmExpYouken* note = notes->shownNote(personal().ColData.at(0)->Mark);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->pos(), QPoint(600, 50));
    EXPECT_EQ(note->lblExp->text(), QStringLiteral("    一行目\n二行目 "));
    EXPECT_EQ(note->NoteIndex, 1);
    // 000001 is the Posted column of the packed attributes, now written to the file.
    EXPECT_TRUE(prp().contains(QStringLiteral("000001")));

    // Dragged elsewhere: the place is stored at once.
    drag(note->lblExp, QPoint(20, 5), QPoint(120, 105));
    // The drag offset (100, 100) moves the note from (600, 50) to (700, 150), stored as 700*15
    // twips.
    EXPECT_EQ(note->pos(), QPoint(700, 150));
    EXPECT_EQ(ParseKakutyou(prp().split(QStringLiteral("\r\n")).at(0)).Left, 700 * 15);

    // A right press does not move it; outside the memo the place is stored again.
    press(note->lblExp, Qt::RightButton, QPoint(5, 5));
    EXPECT_TRUE(note->isVisible());

    // Dropped with the pointer exactly on the memo's left edge: it stays.
    const QPoint edge(memo.x(), memo.y() + 10);
    // The pointer lands exactly on the memo's left edge, and dropReturnsToMemo treats edges as
    // outside, so the note stays.
    note->move(edge - QPoint(20, 5));
    drag(note->lblExp, QPoint(20, 5), QPoint(20, 5));
    EXPECT_TRUE(note->isVisible());
    // Dropped while the memo is hidden: it stays where it was dropped.
    memo.hide();
    note->move(memo.pos() + QPoint(30, 30));
    drag(note->lblExp, QPoint(20, 5), QPoint(20, 5));
    EXPECT_TRUE(note->isVisible());
    // A drop while the memo is hidden still stores the new place, (memo.x()+30)*15 twips.
    EXPECT_EQ(ParseKakutyou(prp().split(QStringLiteral("\r\n")).at(0)).Left, (memo.x() + 30) * 15);
    // Dropped inside the shown memo: back in the memo, not posted, place 0.
    memo.show();
    drag(note->lblExp, QPoint(20, 5), QPoint(20, 5));
    EXPECT_FALSE(note->isVisible());
    const YoukenAttr back = ParseKakutyou(prp().split(QStringLiteral("\r\n")).at(0));
    EXPECT_EQ(back.Posted, 0);
    EXPECT_EQ(back.Left, 0);
    // Returning the errand to the memo shows it there again.
    EXPECT_TRUE(memo.lblYouken[2]->isVisibleTo(&memo));

    // Posted again, the same window opens; a click on its icon returns it.
    postErrand(*personal().ColData.at(0), 15 * 800, 15 * 60);
    memo.EXPDENGON();
    // Posting the same errand again reuses its window instead of making a second one.
    EXPECT_EQ(notes->shownNote(personal().ColData.at(0)->Mark), note);
    EXPECT_EQ(notes->notes().size(), 1u);
    // A full press and release on the icon returns the note, and Posted in the file is reset to 0.
    press(note->imgYouken, Qt::LeftButton, QPoint(3, 3));
    release(note->imgYouken, Qt::LeftButton, QPoint(3, 3));
    EXPECT_FALSE(note->isVisible());
    EXPECT_EQ(ParseKakutyou(prp().split(QStringLiteral("\r\n")).at(0)).Posted, 0);
}

// A note hanging past the left or top edge comes back where it hung, written
// back unchanged; one the user could not reach (stored far off, or on a
// screen since removed) comes back onto the screen.
TEST_F(ErrandWindows, NotesComeBackWhereTheyCanBeReached) {
    struct Case {
        const char* name;
        int leftTw, topTw;
        QPoint shown;
        int storedLeftTw; // in the attribute file after the note is shown
    };
    // A shown x of -1 stands for "right-aligned": the note is expected at 1280 minus its width. A
    // note 60 pixels past the left edge is shown where it was stored. In every case the stored
    // Left stays as written, so showing a note never rewrites its place.
    const Case cases[] = {
        {"past the left edge", -15 * 60, 15 * 40, QPoint(-60, 40), -15 * 60},
        {"far off to the right", 15 * 5000, 15 * 40, QPoint(-1, 40), 15 * 5000},
        {"far off to the left", -15 * 5000, 15 * 40, QPoint(0, 40), -15 * 5000},
    };
    saveErrands(personal(), {QStringLiteral("牛乳とパンを買って帰る、郵便局にも寄る")});
    memo.move(100, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        postErrand(*personal().ColData.at(0), c.leftTw, c.topTw);
        memo.EXPDENGON();
        frmExpYouken* note = notes->shownNote(personal().ColData.at(0)->Mark);
        ASSERT_TRUE(note);
        const QPoint expected = c.shown.x() == -1 ? QPoint(1280 - note->width(), c.shown.y()) : c.shown;
        EXPECT_EQ(note->pos(), expected);
        EXPECT_EQ(ParseKakutyou(prp().split(QStringLiteral("\r\n")).at(0)).Left, c.storedLeftTw);
    }
}

// However long the errand, its note fits the screen: a long line wraps, and
// what still does not fit ends in an ellipsis; the errand keeps every character.
TEST_F(ErrandWindows, NotesFitTheScreenWhateverTheirLength) {
    struct Case {
        const char* name;
        QString text;
        bool wraps, cut;
    };
    const Case cases[] = {
        {"a million characters", QString(1000000, QChar(u'あ')), true, true},
        {"a long line of words", QStringLiteral("牛乳を買う ").repeated(150), true, false},
        {"a short note", QStringLiteral("牛乳"), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the list first keeps at(0) on this case's errand.
        personal().ColData = RecordCollection();
        saveErrands(personal(), {c.text});
        postErrand(*personal().ColData.at(0), 15 * 100, 15 * 100);
        memo.EXPDENGON();
        frmExpYouken* note = notes->shownNote(personal().ColData.at(0)->Mark);
        ASSERT_TRUE(note);
        EXPECT_LE(note->width(), 1280);
        EXPECT_LE(note->height(), 1024);
        const QString shown = note->lblExp->text();
        // A wrapped text contains a newline, and a cut one ends in U+2026.
        EXPECT_EQ(shown.contains(QLatin1Char('\n')), c.wraps);
        EXPECT_EQ(shown.endsWith(QChar(0x2026)), c.cut);
        // Reloading from disk shows that trimming for display never shortens the stored text.
        ASSERT_TRUE(personal().LoadData() == 0);
        EXPECT_EQ(personal().ColData.at(0)->Naiyou, c.text);
        // Closing each note keeps the next case from finding this one.
        note->close();
    }
}

TEST(NoteText, RowsFitTheRoomAndTheLastShownEndsInAnEllipsis) {
    const QFont font;
    const QFontMetrics fm(font);
    // Three lines high and 120 pixels wide, so the twelve words cannot all fit.
    const QSize room(120, 3 * fm.lineSpacing());
    const QString text = QStringLiteral("one two three four five six seven eight nine ten eleven twelve");
    const QStringList rows = fitNoteText(text, font, room).split(QLatin1Char('\n'));
    EXPECT_EQ(rows.size(), 3);
    for (const QString& row : rows)
        EXPECT_LE(fm.horizontalAdvance(row), room.width()) << row.toStdString();
    EXPECT_TRUE(rows.last().endsWith(QChar(0x2026)));
    EXPECT_TRUE(rows.first().startsWith(QStringLiteral("one two")));
    // What fits is shown as it is.
    EXPECT_EQ(fitNoteText(QStringLiteral("one\ntwo"), font, room), QStringLiteral("one\ntwo"));
}

TEST_F(ErrandWindows, NoteIconFollowsTheErrandBackToTheDefault) {
    saveErrands(personal(), {QStringLiteral("牛乳")});
    const RecordPtr r = personal().ColData.at(0);
    r->Icon = 3;
    // This picture stands in for icon 3. A later EXPDENGON must switch the shown note back to the
    // built-in picture for icon 0.
    errandHooks().iconPicture = [](int) {
        QPixmap pm(16, 16);
        pm.fill(Qt::red);
        return pm;
    };
    postErrand(*r, 15 * 300, 15 * 300);
    memo.EXPDENGON();
    frmExpYouken* note = notes->shownNote(r->Mark);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->imgYouken->pixmap().toImage().pixelColor(8, 8), QColor(Qt::red));
    r->Icon = 0;
    // EXPDENGON refreshes an already shown note, so the icon change reaches it without reposting.
    memo.EXPDENGON();
    EXPECT_EQ(note->imgYouken->pixmap().toImage(), errandIconPicture(0, 16).toImage());
}

TEST_F(ErrandWindows, EditorEditsAndWritesWithTheKeys) {
    saveErrands(personal(), {QStringLiteral("牛乳"), QStringLiteral("電話")});
    frmYoukenWrite* ed = frmYoukenWrite::open();
    // SETUP and selectErrand count from 1 while model.SelYouken counts from 0, so SETUP(2) shows
    // 電話.
    ed->SETUP(2, &personal());
    EXPECT_EQ(ed->txtInput->toPlainText(), QStringLiteral("電話"));
    ed->txtInput->setPlainText(QStringLiteral("電話する"));
    // The list row follows the edit box at once, with four trailing blanks.
    EXPECT_EQ(ed->picSch->rowText(1), QStringLiteral("電話する    "));
    // Ctrl+Up moves the selected errand up to row 0, and Ctrl+N then adds the errand that is given
    // the text 最初.
    QTest::keyClick(ed->txtInput, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(ed->model.SelYouken, 0);
    QTest::keyClick(ed->txtInput, Qt::Key_N, Qt::ControlModifier);
    ed->txtInput->setPlainText(QStringLiteral("最初"));
    // Deleting with the log on question: No logs nothing.
    setErrandLogMode(1);
    ed->selectErrand(3);
    // With log mode 1 the delete asks first. No skips only the log, and the selected errand, 牛乳,
    // is still deleted.
    env.box().answerNext(platform::MsgResult::No);
    ed->cmdDelete->click();
    EXPECT_TRUE(env.box().texts().contains(QStringLiteral("消す用件をログに加えますか？")));
    EXPECT_TRUE(env.readFile(QStringLiteral("u/LogYouke.txt")).isEmpty());
    setErrandLogMode(2);
    ed->selectErrand(1);
    ed->insertErrand(1);
    ed->txtInput->setPlainText(QStringLiteral("消える"));
    // With log mode 2 the deletion is logged without asking, in CP932.
    ed->deleteSelected();
    EXPECT_TRUE(
        decodeCp932(env.readFile(QStringLiteral("u/LogYouke.txt"))).contains(QStringLiteral("消える")));
    // Ctrl+Return writes the list and closes the editor, leaving 最初 and 電話する.
    QTest::keyClick(ed->txtInput, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_FALSE(frmYoukenWrite::instance() && frmYoukenWrite::instance()->isVisible());
    EXPECT_EQ(texts(personal()), (QStringList{QStringLiteral("最初"), QStringLiteral("電話する")}));
}

// The list is painted: a click on a row selects that errand, a right click
// below the rows opens the list's menu, and a screen reader reads the rows.
TEST_F(ErrandWindows, EditorListRowsAnswerThePointerAndTheScreenReader) {
    saveErrands(personal(),
                {QStringLiteral("牛乳"), QStringLiteral("一行目\r\n二行目"), QStringLiteral("電話")});
    frmYoukenWrite* ed = frmYoukenWrite::open();
    ed->SETUP(1, &personal());
    ASSERT_EQ(ed->picSch->rowCount(), 3);
    // Row heights follow line counts: the two-line errand's row is taller.
    EXPECT_GT(ed->picSch->rowRect(1).height(), ed->picSch->rowRect(0).height());
    QTest::mouseClick(ed->picSch, Qt::LeftButton, {}, ed->picSch->rowRect(2).center());
    EXPECT_EQ(ed->model.SelYouken, 2);
    EXPECT_EQ(ed->txtInput->toPlainText(), QStringLiteral("電話"));
    // A click on the bottom pixel row of row 1 must select row 1, not the row below.
    QTest::mouseClick(ed->picSch, Qt::LeftButton, {}, ed->picSch->rowRect(1).bottomLeft() + QPoint(30, 0));
    EXPECT_EQ(ed->model.SelYouken, 1);
    // The edit box shows line breaks as \n, while the stored text uses \r\n.
    EXPECT_EQ(ed->txtInput->toPlainText(), QStringLiteral("一行目\n二行目"));

    ed->show();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(ed->picSch);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("用件の一覧"));
    QStringList names;
    for (int i = 0; i < list->childCount(); ++i)
        names << list->child(i)->text(QAccessible::Name);
    // Screen readers get one child per row, with line breaks read as spaces.
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("牛乳"), QStringLiteral("一行目 二行目"), QStringLiteral("電話")}));

    // Typing changes the selected row as it goes; writing stores the edit.
    ed->txtInput->setPlainText(QStringLiteral("一行目だけ"));
    EXPECT_EQ(ed->picSch->rowText(1), QStringLiteral("一行目だけ    "));
    // Cutting the text to one line shrinks its row back to single height.
    EXPECT_EQ(ed->picSch->rowRect(1).height(), ed->picSch->rowRect(0).height());
    QTest::mouseClick(ed->cmdTekiyou, Qt::LeftButton);
    EXPECT_EQ(texts(personal()),
              (QStringList{QStringLiteral("牛乳"), QStringLiteral("一行目だけ"), QStringLiteral("電話")}));
    const QByteArray file = env.readFile(QStringLiteral("u/Personal.you"));
    EXPECT_TRUE(
        file.contains("\r\n" + encodeCp932(QStringLiteral("一行目だけ")) + "\r\n##EndNaiyou##hisnon\r\n"));
    EXPECT_FALSE(file.contains(encodeCp932(QStringLiteral("二行目"))));
}

TEST_F(ErrandWindows, ColourDialogWritesOnlyOnOk) {
    frmYoukenColorSet* dlg = frmYoukenColorSet::open();
    // The hook replaces the colour picker, so cmdColor[1] sets the back colour to 0x00FF00 without
    // a dialog.
    errandHooks().chooseColor = [](qint32) { return qint32(0x00FF00); };
    dlg->cmdColor[1]->click();
    dlg->optColSet[1]->setChecked(true);
    // cmdEnd[1] is Cancel: RondomColor keeps the False it had before.
    dlg->cmdEnd[1]->click();
    EXPECT_EQ(ReadWinIniValue(gIniPath, QStringLiteral("ExpYouken"), QStringLiteral("RondomColor"),
                              QStringLiteral("?")),
              QStringLiteral("False"))
        << "Cancel writes nothing";
    // Lets the closed window finish closing before open() is called again.
    QApplication::processEvents();
    dlg = frmYoukenColorSet::open();
    dlg->cmdColor[1]->click();
    dlg->optColSet[1]->setChecked(true);
    dlg->cmdEnd[0]->click();
    EXPECT_TRUE(QFile(gIniPath).open(QIODevice::ReadOnly));
    QFile ini(gIniPath);
    ini.open(QIODevice::ReadOnly);
    // OK (cmdEnd[0]) writes the back colour as 65280 (0x00FF00) with the leading blank, and option
    // 1 sets RondomColor to True.
    EXPECT_TRUE(ini.readAll().contains("BackColor= 65280\r\n"));
    EXPECT_EQ(ReadWinIniValue(gIniPath, QStringLiteral("ExpYouken"), QStringLiteral("RondomColor"),
                              QStringLiteral("?")),
              QStringLiteral("True"));
}

// Both are plain windows, not dialogs: the keys a dialog knows are theirs too.
TEST_F(ErrandWindows, EscClosesTheEditorAndEnterPressesOkInTheColourWindow) {
    saveErrands(personal(), {QStringLiteral("牛乳")});
    frmYoukenWrite* ed = frmYoukenWrite::open();
    ed->SETUP(1, &personal());
    ed->show();
    ASSERT_TRUE(ed->isVisible());
    // Escape on the edit box closes the editor as it would close a dialog.
    QTest::keyClick(ed->txtInput, Qt::Key_Escape);
    EXPECT_FALSE(frmYoukenWrite::instance() && frmYoukenWrite::instance()->isVisible());
    QApplication::processEvents();

    frmYoukenColorSet* dlg = frmYoukenColorSet::open();
    dlg->show();
    dlg->optColSet[1]->setChecked(true);
    dlg->optColSet[1]->setFocus();
    // Return while a radio button has focus acts as OK and writes option 1.
    QTest::keyClick(dlg->optColSet[1], Qt::Key_Return);
    EXPECT_FALSE(frmYoukenColorSet::instance() && frmYoukenColorSet::instance()->isVisible());
    EXPECT_EQ(ReadWinIniValue(gIniPath, QStringLiteral("ExpYouken"), QStringLiteral("RondomColor"),
                              QStringLiteral("?")),
              QStringLiteral("True"));
}

// Every window that keeps its place, opened and closed five times, stays put.
TEST_F(ErrandWindows, EditorAndColourWindowKeepTheirPlaceOverFiveOpenings) {
    saveErrands(personal(), {QStringLiteral("牛乳")});
    // Stored in twips: Top 1500 and Left 3000 give pixel (200, 100). The colour window's Top 2250
    // and Left 4500 give (300, 150).
    saveFormPosition(QStringLiteral("frmYoukenWrite"), 1500, 3000);
    saveFormPosition(QStringLiteral("frmYoukenColorSet"), 2250, 4500);
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        frmYoukenWrite* ed = frmYoukenWrite::open();
        ed->SETUP(1, &personal());
        ed->show();
        EXPECT_EQ(ed->geometry().topLeft(), QPoint(200, 100));
        ed->Command1->click();
        QApplication::processEvents();
        frmYoukenColorSet* dlg = frmYoukenColorSet::open();
        dlg->show();
        EXPECT_EQ(dlg->geometry().topLeft(), QPoint(300, 150));
        dlg->cmdEnd[1]->click();
        QApplication::processEvents();
        // After each round the stored twips still equal the saved ones, so converting pixels back
        // to twips on close does not move the window.
        EXPECT_EQ(dataSetting(QStringLiteral("frmYoukenWriteTop")), QStringLiteral("1500"));
        EXPECT_EQ(dataSetting(QStringLiteral("frmYoukenWriteLeft")), QStringLiteral("3000"));
        EXPECT_EQ(dataSetting(QStringLiteral("frmYoukenColorSetTop")), QStringLiteral("2250"));
        EXPECT_EQ(dataSetting(QStringLiteral("frmYoukenColorSetLeft")), QStringLiteral("4500"));
    }
}

} // namespace
} // namespace rupa
