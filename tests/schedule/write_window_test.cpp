// The editor window end to end: opened by the calendar's click, worked with
// the mouse and the keyboard, saved to disk, seen in the calendar and the memo.
#include "schedule/write_window.h"

#include "app/colors.h"
#include "app/globals.h"
#include "app/settings_store.h"
#include "calendar/calendar_design.h"
#include "calendar/calendar_layout.h"
#include "calendar/calendar_window.h"
#include "memo/memo_window.h"
#include "schedule/day_menu.h"
#include "schedule/icon_picker.h"
#include "schedule_windows_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace rupa {
namespace {

const QDate kToday(2026, 12, 10); // a Thursday

// Personal data is loaded and the memo and calendar are opened in the constructor, because
// clickDays, marksOn and the memo checks go through those windows.
struct WriteWindowTest : test::ScheduleWindowsFixture {
    WriteWindowTest() : ScheduleWindowsFixture(kToday) {
        personal().LoadData();
        openMemoAndCalendar();
    }

    int cellOf(const QDate& d) const { return CellOfDay(d.day(), cal->firstColumn()); }
    // What a click on the calendar does: the editor on the selected days.
    frmWriteNew* clickDays(const QDate& from, const QDate& to) {
        // A single day needs no selection. For a range, the days are selected first and the
        // mouse-up lands on the last day's cell with button 1, while the day-menu test passes 2.
        if (from != to)
            cal->selectDays(from, to);
        cal->lblDay_MouseUp(cellOf(to), 1);
        // instance() is null when the click opened no editor, so the exposure wait runs only on a
        // real window.
        frmWriteNew* ed = frmWriteNew::instance();
        if (ed) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(ed));
        }
        return ed;
    }
    // Each character goes in as a key click whose text is that character, so the input passes
    // through the widget's key handling as typing would.
    static void type(QWidget* w, const QString& text) {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    // The marks the calendar shows in a day's cell.
    QStringList marksOn(const QDate& d) const { return cal->marksOn(d); }
    QByteArray onDisk() const { return env.readFile(QStringLiteral("u/Schedule.his")); }
};

// How much of the preview is the plain window colour (a preview without the calendar's picture).
double plainShare(const frmWriteNew& ed) {
    // The preview's pixels equal to the palette's Base colour are counted.
    const QImage image = ed.picPreView->pixmap().toImage();
    const QRgb plain = ed.palette().color(QPalette::Base).rgb();
    int same = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            same += image.pixel(x, y) == plain ? 1 : 0;
    // The null check comes before the division, so an empty picture never divides by zero and
    // counts as wholly plain.
    return image.isNull() ? 1.0 : double(same) / (image.width() * image.height());
}

// The leftmost column the day number is drawn in.
int inkLeft(const frmWriteNew& ed) {
    const QImage image = ed.picPreView->pixmap().toImage();
    const QRgb plain = ed.palette().color(QPalette::Base).rgb();
    // Columns are scanned left to right over the top 30 rows only, and the first column with any
    // non-Base pixel is returned. If none has one, the image width is returned.
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < 30 && y < image.height(); ++y)
            if (image.pixel(x, y) != plain)
                return x;
    return image.width();
}

// "<" and ">" keep the calendar's picture behind the day, and the day number
// stands where the calendar's setting puts it.
TEST_F(WriteWindowTest, ThePreviewFollowsTheDayAndTheCalendarsAlignment) {
    frmWriteNew* ed = clickDays(kToday, kToday);
    ASSERT_NE(ed, nullptr);
    ASSERT_LT(plainShare(*ed), 0.5) << "the calendar's cut-out is behind the day";
    // ChangeDay[1] moves the editor on one day, and the preview must still carry the calendar's
    // picture.
    QTest::mouseClick(ed->ChangeDay[1], Qt::LeftButton);
    EXPECT_EQ(ed->editor().StartDay, kToday.addDays(1));
    EXPECT_LT(plainShare(*ed), 0.5) << "the next day's preview turned plain";
    ed->close();
    // Deferred deletions are flushed so that the closed editor is gone before the next click opens
    // one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // A selection dragged from earlier days shows the cell that was clicked.
    ed = clickDays(kToday.addDays(-3), kToday);
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->editor().StartDay, kToday.addDays(-3));
    EXPECT_FALSE(ed->dayPicture().isNull());
    // For a dragged range, the editor's picture must be the same image as the calendar's preview
    // of the clicked cell.
    EXPECT_EQ(ed->dayPicture().toImage(), cal->dayPreview().toImage());
    ed->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    cal->close(); // no picture: the number alone shows where it stands
    QApplication::processEvents();
    // Setting "0" must put the number's ink in the left third of the preview, and "1" beyond it.
    for (const auto& [setting, left] : {std::pair{"0", true}, std::pair{"1", false}}) {
        saveDataSetting(QStringLiteral("lblDayAlignment"), QString::fromLatin1(setting));
        frmWriteNew* w = frmWriteNew::open();
        // With the calendar closed, the editor is set up directly on today, with the personal
        // data.
        w->SETUP(kToday, kToday, 0, 0, &personal());
        const int ink = inkLeft(*w);
        if (left)
            EXPECT_LT(ink, w->picPreView->width() / 3) << setting;
        else
            EXPECT_GT(ink, w->picPreView->width() / 3) << setting;
        w->close();
    }
}

TEST_F(WriteWindowTest, AScheduleWrittenFromTheCalendarReachesTheFileTheCalendarAndTheMemo) {
    frmWriteNew* ed = clickDays(kToday, kToday);
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->windowTitle(), QStringLiteral(" 2026年 12月 10日の予定をお聞かせください。"));
    // An empty list entry reads as four spaces, and typed text follows those spaces.
    EXPECT_EQ(ed->lblSchList[0]->text(), QStringLiteral("    "));

    // opSelect[6] makes the entry weekly, and the title changes from the date to the weekday.
    QTest::mouseClick(ed->opSelect[6], Qt::LeftButton);
    EXPECT_EQ(ed->editor().KindIndex, 6);
    EXPECT_EQ(ed->windowTitle(), QStringLiteral("毎週 木曜日の予定をお聞かせください。"));
    ed->txtWrite->setFocus();
    type(ed->txtWrite, QStringLiteral("歯医者"));
    EXPECT_EQ(ed->lblSchList[0]->text(), QStringLiteral("    歯医者"));
    ed->cmbColor->setCurrentIndex(3);
    ed->cmbChr->setCurrentIndex(8); // ☆

    // The icon picker: every other window waits while it is open.
    bool othersDisabled = false;
    // The click on cmdChgIcon returns only after the picker closes, so this timer does its checks
    // and picks an icon while that click is still open. Picking imgSchIconAdd[20] stores Icon 21.
    QTimer::singleShot(50, [&] {
        frmSelectIcon* picker = ed->iconPicker();
        othersDisabled = picker->isVisible() && !ed->isEnabled() && !cal->isEnabled();
        QLabel* icon = picker->imgSchIconAdd[20];
        QTest::mouseMove(icon);
        QTest::mouseClick(icon, Qt::LeftButton);
    });
    QTest::mouseClick(ed->cmdChgIcon, Qt::LeftButton);
    EXPECT_TRUE(othersDisabled);
    EXPECT_TRUE(ed->isEnabled() && cal->isEnabled());
    EXPECT_EQ(ed->editor().selected().Icon, 21);

    // cmdOk[0] saves and closes the editor, with no message box shown on the way.
    QTest::mouseClick(ed->cmdOk[0], Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(frmWriteNew::instance(), nullptr); // closed
    EXPECT_TRUE(env.box().shown.isEmpty());

    // The file has the version header, then the record: the "Tei 0: 4" code, the text in cp932 and
    // the end markers. After them come 8, 3 and 21, the values set above for the mark, the colour
    // and the icon, then the mark and "0000".
    const QByteArray expected = QByteArray("\"Ver2.15\"\r\n\r\n\r\n") + "\r\nTei 0: 4\r\n" +
                                test::cp932("歯医者") +
                                "\r\n##EndNaiyou##hisnon\r\n\r\n##EndMemo##hisnon\r\n8\r\n3\r\n21\r\n" +
                                test::cp932("☆") + "\r\n0000\r\n\r\n\r\n";
    EXPECT_EQ(onDisk(), expected);
    EXPECT_EQ(marksOn(kToday), QStringList{QStringLiteral("☆")});
    // A weekly entry marks the same weekday a week later as well.
    EXPECT_EQ(marksOn(kToday.addDays(7)), QStringList{QStringLiteral("☆")});
    EXPECT_TRUE(memo->lblExp[0]->text().contains(QStringLiteral("歯医者")))
        << memo->lblExp[0]->text().toStdString();
}

TEST_F(WriteWindowTest, ARangeIsEditedAgainFromItsSelectionAndDeleted) {
    const QDate from = kToday.addDays(4), to = kToday.addDays(6);
    frmWriteNew* ed = clickDays(from, to);
    ASSERT_NE(ed, nullptr);
    // For a range, opSelect[1] is disabled and item 3 of the type combo reads as not settable.
    EXPECT_FALSE(ed->opSelect[1]->isEnabled());
    EXPECT_EQ(ed->cmbSelectType->itemText(3), QStringLiteral("設定できません"));
    type(ed->txtWrite, QStringLiteral("出張"));
    // Ctrl+Return saves and closes, leaving three records, one for each day of the range.
    QTest::keyClick(ed->txtWrite, Qt::Key_Return, Qt::ControlModifier); // これでよし
    QApplication::processEvents();
    EXPECT_EQ(frmWriteNew::instance(), nullptr);
    EXPECT_EQ(personal().ColData.count(), 3);
    EXPECT_EQ(marksOn(from.addDays(1)).size(), 1);

    ed = clickDays(from, to);
    ASSERT_NE(ed, nullptr);
    ASSERT_EQ(ed->editor().WorkList.size(), 1u);
    // The reopened editor finds the one saved schedule, and its text must not have gained the line
    // feed that the Return key would type.
    EXPECT_EQ(ed->txtWrite->toPlainText(), QStringLiteral("出張")); // no stray line feed from Ctrl+Enter
    EXPECT_EQ(ed->opSelect[0]->text(), QStringLiteral(" 1件： 2026年 12月 14日～の予定"));
    QTest::mouseClick(ed->lblSchList[0], Qt::LeftButton);
    // cmdTorikesi clears the selected entry. cmdOk[2] then saves while the editor stays open,
    // leaving only the header on disk.
    QTest::mouseClick(ed->cmdTorikesi, Qt::LeftButton);
    EXPECT_TRUE(ed->txtWrite->toPlainText().isEmpty());
    QTest::mouseClick(ed->cmdOk[2], Qt::LeftButton); // 予定登録: stays open
    EXPECT_EQ(frmWriteNew::instance(), ed);
    EXPECT_TRUE(ed->isVisible());
    EXPECT_EQ(personal().ColData.count(), 0);
    EXPECT_EQ(onDisk(), QByteArray("\"Ver2.15\"\r\n\r\n\r\n"));
    EXPECT_TRUE(marksOn(from.addDays(1)).isEmpty());
    QTest::keyClick(ed->txtWrite, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_EQ(frmWriteNew::instance(), nullptr);
}

TEST_F(WriteWindowTest, ShiftCtrlVMakesARecordFromTheClipboardWithoutPasting) {
    frmWriteNew* ed = clickDays(kToday, kToday);
    ASSERT_NE(ed, nullptr);
    // A lone high surrogate and control character 7 follow the text, and the record made from the
    // clipboard must keep only the readable part.
    QApplication::clipboard()->setText(QStringLiteral("クリップ") + QChar(0xD800) + QChar(7));
    QTest::keyClick(ed->txtWrite, Qt::Key_V, Qt::ShiftModifier | Qt::ControlModifier);
    // Shift+Ctrl+V adds a second work record and selects it. The first record's text stays empty,
    // which shows nothing was pasted into the text box.
    ASSERT_EQ(ed->editor().WorkList.size(), 2u);
    EXPECT_EQ(ed->editor().SelIndex, 2);
    EXPECT_EQ(ed->txtWrite->toPlainText(), QStringLiteral("クリップ"));
    EXPECT_EQ(ed->editor().WorkList[0]->Naiyou, QString());
}

TEST_F(WriteWindowTest, TheDayMenuOpensTheEditorOnTheChosenKind) {
    // Button 2 on a day cell opens the day menu instead of the editor.
    cal->lblDay_MouseUp(cellOf(kToday), 2);
    DayMenu& menu = dayMenu();
    ASSERT_TRUE(menu.isVisible());
    EXPECT_EQ(menu.mnuWrite[5]->text(), QStringLiteral("隔週 木曜日の予定"));
    EXPECT_EQ(menu.mnuColor->title(), QStringLiteral("曜日の色の設定"));
    EXPECT_EQ(menu.mnuCColor[6]->text(), QStringLiteral("シアン"));
    EXPECT_EQ(menu.mnuNandemonai->text(), QStringLiteral("何でもない"));
    menu.mnuWrite[3]->trigger();
    menu.hide();
    frmWriteNew* ed = frmWriteNew::instance();
    ASSERT_NE(ed, nullptr);
    EXPECT_EQ(ed->editor().KindIndex, 3);
    EXPECT_TRUE(ed->opSelect[3]->isChecked());
    // The menu item opens the editor already set on kind 3, with that kind's base code.
    EXPECT_EQ(ed->editor().BaseCode, QStringLiteral("Tei 10: 10"));

    cal->lblDay_MouseUp(cellOf(kToday), 2);
    // The colour menu stores the choice for Thursday under WeekColor4 and in gWeekColor[4] at
    // once.
    menu.mnuCColor[2]->trigger(); // Thursdays in blue
    menu.hide();
    EXPECT_EQ(dataSetting(QStringLiteral("WeekColor4")), QStringLiteral("2"));
    EXPECT_EQ(gWeekColor[4], 2);
}

// Every control a reader can reach in a window, with no accessible name.
static QStringList unnamedControls(QWidget* window) {
    // The roles that count as controls. Any widget that takes focus counts as well.
    static const QList<QAccessible::Role> controls = {
        QAccessible::Button,   QAccessible::PushButton,   QAccessible::CheckBox,  QAccessible::RadioButton,
        QAccessible::ComboBox, QAccessible::EditableText, QAccessible::ScrollBar, QAccessible::Slider,
        QAccessible::SpinBox,  QAccessible::Graphic,      QAccessible::List,      QAccessible::Cell,
    };
    QStringList unnamed;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Hidden popups and the parts Qt builds inside a control (a combo box's
        // line edit, a text box's scroll bars) are read through their control.
        const QWidget* parent = w->parentWidget();
        // Hidden widgets are skipped, along with the parts of a combo box and the children of Qt's
        // internal "qt_" widgets, since they are read through their control.
        if (!w->isVisibleTo(window) || qobject_cast<const QComboBox*>(parent) ||
            (parent && parent->objectName().startsWith(QLatin1String("qt_"))))
            continue;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        if (!iface)
            continue;
        // A widget is a control by its accessible role or by taking focus, and it fails the check
        // when its trimmed name is empty.
        const bool control = controls.contains(iface->role()) || w->focusPolicy() != Qt::NoFocus;
        if (control && iface->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << QStringLiteral("%1 (%2)").arg(w->objectName(),
                                                     QString::fromLatin1(w->metaObject()->className()));
    }
    return unnamed;
}

TEST_F(WriteWindowTest, EveryControlOfTheEditorHasAnAccessibleName) {
    // One record is added so that the schedule list has a filled entry to check, and cmdSyousai
    // then shows the details too.
    add(personal(), QStringLiteral("Sch 2026/ 12/ 10"), QStringLiteral("歯医者"), QStringLiteral("0000"), 2);
    frmWriteNew* ed = clickDays(kToday, kToday);
    ASSERT_NE(ed, nullptr);
    // The details too: the memo, the day colour and the times.
    ed->findChild<QPushButton*>(QStringLiteral("cmdSyousai"))->click();
    const QStringList unnamed = unnamedControls(ed);
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QStringLiteral(", ")).toStdString();
    ed->close();
}

TEST(IconPickerRules, HiddenPositionsAndThePlaceOnScreen) {
    int shown = 0;
    for (int n = 0; n < kIconPositions; ++n)
        shown += iconPositionHidden(n) ? 0 : 1;
    // Of kIconPositions, 52 are shown. Position 23 and position 67 are hidden, and 66 is shown.
    EXPECT_EQ(shown, 52);
    EXPECT_TRUE(iconPositionHidden(23) && iconPositionHidden(67) && !iconPositionHidden(66));
    const QRect screen(0, 0, 800, 600);
    // A rect running past the right and bottom edges is pushed back inside: 800 - 150 = 650 and
    // 600 - 190 = 410. A negative corner is moved to 0, 0.
    EXPECT_EQ(keptOnScreen(QRect(780, 590, 150, 190), screen), QRect(650, 410, 150, 190));
    EXPECT_EQ(keptOnScreen(QRect(-20, -5, 150, 190), screen).topLeft(), QPoint(0, 0));
}

TEST_F(WriteWindowTest, ThePickerAnswersEnterAndEscape) {
    frmWriteNew* ed = clickDays(kToday, kToday);
    ASSERT_NE(ed, nullptr);
    struct Case {
        Qt::Key key;
        int icon;
    } cases[] = {{Qt::Key_Escape, 0}, {Qt::Key_Return, 0}};
    ed->editor().selected().Icon = 5;
    cases[0].icon = 5; // cancelled: unchanged
    for (const Case& c : cases) {
        QTimer::singleShot(50, [&] {
            frmSelectIcon* picker = ed->iconPicker();
            // The move event is sent straight to position 1, which is then reported as hovered,
            // framed with a plain box, while its neighbour keeps no frame.
            QMouseEvent move(QEvent::MouseMove, QPointF(8, 8), QPointF(8, 8), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(picker->imgSchIconAdd[1], &move);
            EXPECT_EQ(picker->hovered(), 1);
            EXPECT_EQ(picker->imgSchIconAdd[1]->frameStyle(), QFrame::Box | QFrame::Plain);
            EXPECT_EQ(picker->imgSchIconAdd[2]->frameStyle(), QFrame::NoFrame);
            QTest::keyClick(picker, c.key);
        });
        QTest::mouseClick(ed->cmdChgIcon, Qt::LeftButton);
        EXPECT_EQ(ed->editor().selected().Icon, c.icon);
    }
}

} // namespace
} // namespace rupa
