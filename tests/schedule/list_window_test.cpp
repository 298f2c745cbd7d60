// The list window end to end: schedules dragged, dropped on the trash and
// quick-written in the notebook with the mouse, read back from the file on
// disk, and followed by the calendar and the memo; the list mode's editing.
#include "schedule/list_window.h"
#include "shell/schedule_wiring.h"

#include "app/colors.h"
#include "app/globals.h"
#include "app/settings_store.h"
#include "calendar/calendar_design.h"
#include "calendar/calendar_layout.h"
#include "calendar/calendar_window.h"
#include "data/date_code.h"
#include "data/record_groups.h"
#include "memo/memo_window.h"
#include "schedule/day_menu.h"
#include "schedule/quick_write.h"
#include "schedule/quick_write_window.h"
#include "schedule/write_window.h"
#include "schedule_windows_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <sys/stat.h>

namespace rupa {
namespace {

using platform::MsgResult;

const QDate kToday(2026, 12, 10); // a Thursday; its week starts on Sunday the 6th

struct ListWindowTest : test::ScheduleWindowsFixture {
    QPointer<frmItiran> list;

    ListWindowTest() : ScheduleWindowsFixture(kToday) {
        saveDataSetting(QStringLiteral("frmItiran_LastIndex"), QStringLiteral("0"));
        personal().LoadData();
    }
    ~ListWindowTest() override {
        unwireScheduleEditor();
        QApplication::processEvents();
        delete list.data();
    }
    void openWindows() {
        ASSERT_EQ(personal().SaveData(), 0);
        openMemoAndCalendar();
        calendarHooks().openList(); // the calendar's header click
        list = frmItiran::instance();
        ASSERT_TRUE(list);
        list->resize(760, 420);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list));
        list->tabs->setCurrentIndex(1);
        QApplication::processEvents();
        ASSERT_EQ(list->page->PageDays, 7);
    }
    NotebookPage& page() { return *list->page; }
    QPoint entryCentre(const QDate& d, int k = 1) {
        return page().entryRect(page().cellOfDate(d) * 100 + k).center();
    }
    QPoint cellCentre(const QDate& d) { return page().cell(page().cellOfDate(d)).rect.center(); }
    void mouse(QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons,
               Qt::MouseButton button = Qt::NoButton, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QMouseEvent ev(type, at, page().mapToGlobal(at), button, buttons, mods);
        QApplication::sendEvent(&page(), &ev);
    }
    void drag(const QPoint& from, const QPoint& to, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, mods);
        mouse(QEvent::MouseMove, (from + to) / 2, Qt::LeftButton, Qt::NoButton, mods);
        mouse(QEvent::MouseMove, to, Qt::LeftButton, Qt::NoButton, mods);
        mouse(QEvent::MouseButtonRelease, to, Qt::NoButton, Qt::LeftButton, mods);
        QApplication::processEvents();
    }
    QStringList marksOn(const QDate& d) const { return cal->marksOn(d); }
    QStringList namesIn(const QDate& d) {
        QStringList names;
        for (const CellEntry& e : page().cell(page().cellOfDate(d)).content.entries)
            names << e.Naiyou;
        return names;
    }
    QByteArray onDisk() const { return env.readFile(QStringLiteral("u/Schedule.his")); }
};

TEST_F(ListWindowTest, AWeeklyScheduleDraggedFromTuesdayToThursdayChangesOnlyItsCode) {
    RecordPtr r = add(personal(), codeWeekly(2), QStringLiteral("歯医者"));
    r->Mark = QStringLiteral("☆");
    r->Kikan = 8;
    openWindows();
    const QDate tue(2026, 12, 8), thu(2026, 12, 10);
    const QByteArray before = onDisk();
    const QString memoBefore = memo->lblExp[0]->text();
    EXPECT_EQ(marksOn(tue), QStringList{QStringLiteral("☆")});
    ASSERT_EQ(namesIn(tue), QStringList{QStringLiteral("歯医者")});

    drag(entryCentre(tue), cellCentre(thu));

    QByteArray expected = before;
    expected.replace("Tei 0: 2", "Tei 0: 4");
    EXPECT_EQ(onDisk(), expected);
    EXPECT_TRUE(namesIn(tue).isEmpty());
    EXPECT_EQ(namesIn(thu), QStringList{QStringLiteral("歯医者")});
    EXPECT_TRUE(marksOn(tue).isEmpty());
    EXPECT_EQ(marksOn(thu), QStringList{QStringLiteral("☆")});
    EXPECT_EQ(marksOn(thu.addDays(7)), QStringList{QStringLiteral("☆")});
    EXPECT_NE(memo->lblExp[0]->text(), memoBefore);
    EXPECT_TRUE(memo->lblExp[0]->text().contains(QStringLiteral("歯医者")));
}

TEST_F(ListWindowTest, NotebookCellsAreNamedByTheirDayAndSchedules) {
    add(personal(), codeWeekly(2), QStringLiteral("歯医者"));
    openWindows();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&page());
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("手帳のページ"));
    const QDate tue(2026, 12, 8);
    const QRect cell = page().cell(page().cellOfDate(tue)).rect;
    const QPoint at = page().mapToGlobal(cell.center());
    QAccessibleInterface* found = iface->childAt(at.x(), at.y());
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->role(), QAccessible::Cell);
    EXPECT_TRUE(found->text(QAccessible::Name).startsWith(QStringLiteral("2026年12月8日")))
        << found->text(QAccessible::Name).toStdString();
    EXPECT_TRUE(found->text(QAccessible::Name).contains(QStringLiteral("歯医者")));
    const int index = iface->indexOfChild(found);
    ASSERT_GE(index, 0);
    EXPECT_EQ(iface->child(index), found);
    int cells = 0;
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        cells += child->role() == QAccessible::Cell ? 1 : 0;
        EXPECT_FALSE(child->text(QAccessible::Name).isEmpty()) << i;
    }
    EXPECT_EQ(cells, 7);
}

TEST_F(ListWindowTest, CtrlDragCopiesAndTheTrashDeletesAfterTheQuestion) {
    add(personal(), codeOnce(2026, 12, 8), QStringLiteral("会議"));
    openWindows();
    const QDate tue(2026, 12, 8), wed(2026, 12, 9);
    drag(entryCentre(tue), cellCentre(wed), Qt::ControlModifier);
    EXPECT_EQ(namesIn(tue), QStringList{QStringLiteral("会議")});
    EXPECT_EQ(namesIn(wed), QStringList{QStringLiteral("会議")});

    // Onto the trash: its lid opens, the question comes with No preselected; No keeps it, Yes deletes.
    const QPoint trash = page().mapFromGlobal(list->imgTrush->mapToGlobal(list->imgTrush->rect().center()));
    env.box().answerNext(MsgResult::No);
    drag(entryCentre(wed), trash);
    EXPECT_EQ(namesIn(wed), QStringList{QStringLiteral("会議")});
    env.box().answerNext(MsgResult::Yes);
    drag(entryCentre(wed), trash);
    EXPECT_EQ(env.box().texts().last(),
              KindPhrase(wed, 0) + QStringLiteral("\r\n\r\n会議\r\n\r\nをけします。\r\nよろしいですか？"));
    EXPECT_TRUE(namesIn(wed).isEmpty());
    EXPECT_FALSE(onDisk().contains(QByteArray("Sch 2026/ 12/ 9\r\n")));
    EXPECT_TRUE(onDisk().contains(QByteArray("Sch 2026/ 12/ 8\r\n")));
}

TEST_F(ListWindowTest, QuickWriteOnAnEmptyDayAndTheBoxThatSwitchesItOff) {
    openWindows();
    const QDate fri(2026, 12, 11);
    QTimer::singleShot(30, [&] {
        frmQuickWrite* q = list->quickWrite;
        EXPECT_TRUE(q->isVisible());
        EXPECT_FALSE(list->isEnabled());
        q->txtWrite->setPlainText(QStringLiteral("燃えないゴミ"));
        q->QWidget::setFocus();
        QTest::mouseClick(q->cmdOk, Qt::LeftButton);
    });
    mouse(QEvent::MouseButtonPress, cellCentre(fri), Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, cellCentre(fri), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(list->isEnabled());
    EXPECT_EQ(namesIn(fri), QStringList{QStringLiteral("燃えないゴミ")});
    EXPECT_TRUE(onDisk().contains("Sch 2026/ 12/ 11\r\n" + test::cp932("燃えないゴミ")));

    // 毎週 with the box ticked: the schedule is still written, then the message, then the panel is off.
    QTimer::singleShot(30, [&] {
        frmQuickWrite* q = list->quickWrite;
        q->txtWrite->setPlainText(QStringLiteral("ヨガ"));
        q->cmbSelectType->setCurrentIndex(6);
        q->chkNoUseQuick->setChecked(true);
        QTest::mouseClick(q->cmdOk, Qt::LeftButton);
    });
    mouse(QEvent::MouseButtonPress, cellCentre(fri), Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, cellCentre(fri), Qt::NoButton, Qt::LeftButton);
    EXPECT_TRUE(onDisk().contains("Tei 0: 5\r\n" + test::cp932("ヨガ")));
    EXPECT_EQ(env.box().texts().last(), kNoUseQuickMessage);
    EXPECT_TRUE(quickWriteSwitchedOff());
    EXPECT_TRUE(namesIn(fri).contains(QStringLiteral("ヨガ")));

    // Switched off: a click opens the editor on the day's date-only list with a fresh record.
    mouse(QEvent::MouseButtonPress, cellCentre(fri), Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, cellCentre(fri), Qt::NoButton, Qt::LeftButton);
    frmWriteNew* ed = frmWriteNew::instance();
    ASSERT_TRUE(ed);
    EXPECT_EQ(ed->editor().StartDay, fri);
    EXPECT_EQ(ed->editor().KindIndex, 0);
    EXPECT_TRUE(ed->editor().selected().Naiyou.isEmpty());
    EXPECT_EQ(ed->editor().WorkList.size(), 2u);
}

// The panel belongs to the list window, keeps the keys when its disabled owner is clicked, and its
// Ctrl keys work from any of its controls.
TEST_F(ListWindowTest, QuickWriteKeepsTheFocusAndItsKeysWorkAnywhereInThePanel) {
    openWindows();
    const QDate fri(2026, 12, 11);
    const struct {
        const char* text;
        QKeySequence keys;
        int focus; // 0 the kind box, 1 the switch-off box
        bool handedOver;
    } cases[] = {{"ゴミ出し", QKeySequence(Qt::CTRL | Qt::Key_Return), 0, false},
                 {"忘年会", QKeySequence(Qt::CTRL | Qt::Key_Enter), 1, false},
                 {"歯医者", QKeySequence(Qt::CTRL | Qt::Key_P), 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        QTimer::singleShot(30, [&] {
            frmQuickWrite* q = list->quickWrite;
            EXPECT_TRUE(q->isWindow());
            EXPECT_EQ(q->parentWidget(), list.data());
            EXPECT_FALSE(q->windowFlags() & Qt::WindowStaysOnTopHint);
            // A click on the disabled list: the panel takes the keys back.
            list->activateWindow();
            QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
            QApplication::processEvents();
            QApplication::processEvents();
            EXPECT_EQ(QApplication::focusWidget(), q->txtWrite);
            q->txtWrite->setPlainText(text);
            QWidget* focus = c.focus == 0 ? static_cast<QWidget*>(q->cmbSelectType) : q->chkNoUseQuick;
            focus->setFocus();
            QTest::keySequence(focus, c.keys);
            EXPECT_FALSE(q->isVisible());
            if (q->isVisible())
                q->Command2->click();
        });
        mouse(QEvent::MouseButtonPress, cellCentre(fri), Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, cellCentre(fri), Qt::NoButton, Qt::LeftButton);
        if (c.handedOver) {
            frmWriteNew* ed = frmWriteNew::instance();
            ASSERT_TRUE(ed);
            EXPECT_EQ(ed->txtWrite->toPlainText(), text);
            EXPECT_FALSE(namesIn(fri).contains(text));
        } else {
            EXPECT_TRUE(namesIn(fri).contains(text));
        }
    }
}

TEST_F(ListWindowTest, ADragOverThreeDaysOpensTheEditorOnTheRange) {
    openWindows();
    drag(cellCentre(QDate(2026, 12, 7)), cellCentre(QDate(2026, 12, 9)));
    frmWriteNew* ed = frmWriteNew::instance();
    ASSERT_TRUE(ed);
    EXPECT_EQ(ed->editor().StartDay, QDate(2026, 12, 7));
    EXPECT_EQ(ed->editor().EndDay, QDate(2026, 12, 9));
}

TEST_F(ListWindowTest, RightOnTheLastDayTurnsToTheNextWeek) {
    openWindows();
    page().PointDay(7, Qt::NoButton, true);
    QTest::keyClick(&page(), Qt::Key_Right);
    EXPECT_EQ(page().PageStart, QDate(2026, 12, 13));
    EXPECT_EQ(page().CurDay, 1);
}

TEST_F(ListWindowTest, ListModeEditsAWeeklyRecordOnItsFirstWeekdayAndRefreshKeepsNoSelection) {
    add(personal(), codeWeekly(3), QStringLiteral("水泳"));
    add(holidayFile(), codeYearly(1, 1), QStringLiteral("元日"));
    ASSERT_EQ(holidayFile().SaveData(), 0);
    openWindows();
    list->tabs->setCurrentIndex(0);
    QApplication::processEvents();
    list->lstSelectDataType->setCurrentRow(0);
    ASSERT_EQ(list->model.rowCount(), 1);
    list->lstItiran->selectRow(0);
    QTest::keyClick(list->lstItiran, Qt::Key_Space);
    frmWriteNew* ed = frmWriteNew::instance();
    ASSERT_TRUE(ed);
    EXPECT_EQ(ed->editor().StartDay, QDate(2026, 12, 2)); // the first Wednesday of December
    EXPECT_EQ(ed->editor().KindIndex, 6);
    ed->hide();

    list->lstSelectDataType->setCurrentRow(2); // 国民の休日データ
    ASSERT_GE(list->model.rowCount(), 1);
    list->lstItiran->selectRow(0);
    QTest::keyClick(list->lstItiran, Qt::Key_Space);
    EXPECT_EQ(env.box().texts(), QStringList{QStringLiteral("国民の休日のデータは変更できません。")});

    list->sortBy(ColNaiyou);
    QTest::keyClick(list->lstItiran, Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_EQ(list->model.list.sortColumn, 0);
    EXPECT_TRUE(list->lstItiran->selectionModel()->selectedRows().isEmpty());
}

} // namespace
} // namespace rupa

namespace rupa {
namespace {

TEST_F(ListWindowTest, ACrowdedDayShrinksItsFontAndOpensAt9PointsWhenPointed) {
    const QDate busy(2026, 12, 16);
    for (int i = 0; i < 12; ++i)
        add(personal(), groupCode(codeOnce(2026, 12, 16), i), QStringLiteral("予定その%1").arg(i));
    personal().ColData.item(codeOnce(2026, 12, 16))->Memo = QStringLiteral("持ち物");
    openWindows();
    // A week page shows memos, a month page does not.
    page().RefDate = busy;
    page().ShowPeriod(PeriodOneWeek);
    EXPECT_TRUE(page().cell(page().cellOfDate(busy)).labels[0].contains(QStringLiteral("メモ：持ち物")));
    page().ShowPeriod(PeriodMonth);
    const int n = page().cellOfDate(busy);
    const CellView& c = page().cell(n);
    EXPECT_EQ(c.labels[0], QStringLiteral("予定その0"));
    EXPECT_LT(c.fontSize, 9.0);
    EXPECT_GE(c.fontSize, 4.0);
    EXPECT_EQ(std::fmod(c.fontSize * 2, 1.0), 0.0);
    EXPECT_FALSE(c.expanded);
    page().PointDay(n, Qt::NoButton, true);
    EXPECT_TRUE(c.expanded);
    EXPECT_EQ(c.fontSize, 9.0);
    EXPECT_GT(c.drawnRect.height(), c.rect.height());
    EXPECT_TRUE(page().rect().contains(c.drawnRect));
    page().PointDay(n == 1 ? 2 : n - 1, Qt::NoButton, true);
    EXPECT_FALSE(c.expanded);
}

} // namespace
} // namespace rupa

namespace rupa {
namespace {

// Entries used to start with blanks meant to clear the icon; in a narrow font the icon covered the
// first character. The text is now set beside the icon by measured widths, in any font and size.
TEST_F(ListWindowTest, AnEntrysTextStartsRightOfItsIconInEveryFont) {
    const QDate days[] = {QDate(2026, 12, 7), QDate(2026, 12, 8), QDate(2026, 12, 9), QDate(2026, 12, 10)};
    const QString names[] = {QStringLiteral("ゴミ出し"), QStringLiteral("忘年会"), QStringLiteral("歯医者"),
                             QStringLiteral("週次定例会")};
    for (int i = 0; i < 4; ++i)
        add(personal(), codeOnce(2026, 12, days[i].day()), names[i]);
    openWindows();
    const struct {
        const char* family;
        int period;
    } cases[] = {{"DejaVu Sans", PeriodOneWeek},
                 {"Nimbus Sans Narrow", PeriodOneWeek},
                 {"Droid Sans Fallback", PeriodTwoWeeks},
                 {"Liberation Serif", PeriodMonth},
                 {"DejaVu Sans Mono", PeriodMonth}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.family);
        page().setFont(QFont(QString::fromLatin1(c.family)));
        page().RefDate = kToday;
        page().ShowPeriod(c.period);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(names[i].toStdString());
            const int n = page().cellOfDate(days[i]);
            ASSERT_GT(n, 0);
            const CellView& cell = page().cell(n);
            ASSERT_EQ(cell.labels.size(), 1u);
            EXPECT_EQ(cell.labels[0], names[i]); // the first character is part of what is drawn
            const QRect icon = page().entryIconRect(n * 100 + 1);
            const QRect text = page().entryTextRect(n * 100 + 1);
            EXPECT_GT(icon.width(), 0);
            EXPECT_GT(text.left(), icon.right());
            EXPECT_EQ(text.top(), icon.top());
            QFont f = page().font();
            f.setPointSizeF(cell.fontSize);
            const QFontMetrics fm(f);
            // The whole text, first character included, fits beside the icon.
            EXPECT_GE(text.width(), fm.horizontalAdvance(names[i]));
            EXPECT_GE(text.height(), fm.height());
        }
    }
}

} // namespace
} // namespace rupa

namespace rupa {
namespace {

// A click on the notebook's month or year opens a closed calendar at the page's month; an open one
// is only raised.
TEST_F(ListWindowTest, TheMonthAndYearLabelsOpenAClosedCalendarAtThePagesMonth) {
    openWindows();
    QList<QDate> asked;
    listWindowHooks().openCalendar = [&](const QDate& month) { asked << month; };
    page().RefDate = QDate(2027, 3, 4);
    page().ShowPeriod(PeriodMonth);
    cal->show();
    QTest::mouseClick(list->lblMonth[0], Qt::LeftButton);
    EXPECT_TRUE(asked.isEmpty());
    cal->close();
    QApplication::processEvents();
    for (QLabel* label : {list->lblMonth[0], list->lblMonth[2]})
        QTest::mouseClick(label, Qt::LeftButton);
    listWindowHooks().openCalendar = nullptr;
    ASSERT_EQ(asked.size(), 2);
    for (const QDate& d : asked)
        EXPECT_EQ(QPair(d.year(), d.month()), QPair(2027, 3));
}

// Dark pixels of a tab's text: a bold label has more of them.
int inkOfTab(QTabBar* tabs, int index) {
    const QImage img = tabs->grab(tabs->tabRect(index)).toImage();
    int ink = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ink += qGray(img.pixel(x, y)) < 100;
    return ink;
}

TEST_F(ListWindowTest, TheChosenModesTabIsBold) {
    openWindows();
    for (int chosen : {0, 1}) {
        SCOPED_TRACE(chosen);
        list->tabs->setCurrentIndex(chosen);
        QApplication::processEvents();
        const int inkChosen = inkOfTab(list->tabs, chosen);
        list->tabs->setCurrentIndex(1 - chosen);
        QApplication::processEvents();
        EXPECT_GT(inkChosen, inkOfTab(list->tabs, chosen) * 11 / 10);
    }
}

// F5 in the notebook renews the wallpaper calendar; with Shift it only lays the page out again.
TEST_F(ListWindowTest, F5InTheNotebookRenewsTheWallpaperCalendar) {
    openWindows();
    int renewals = 0;
    calendarHooks().refreshWallpaper = [&renewals] { ++renewals; };
    QTest::keyClick(list, Qt::Key_F5);
    EXPECT_EQ(renewals, 1);
    QTest::keyClick(list, Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_EQ(renewals, 1);
    calendarHooks().refreshWallpaper = nullptr;
}

// A weekday colour chosen from the day menu redraws an open notebook's day headers.
TEST_F(ListWindowTest, AWeekdayColourFromTheDayMenuRedrawsTheNotebook) {
    openWindows();
    const QDate wed(2026, 12, 9);
    MenuWeekday = weekday0(wed);
    ASSERT_NE(gColorBase[2], gColorBase[5]);
    for (int colour : {2, 5}) {
        SCOPED_TRACE(colour);
        dayMenu().mnuCColor[colour]->trigger();
        QApplication::processEvents();
        EXPECT_EQ(page().cell(page().cellOfDate(wed)).content.headerColor, gColorBase[size_t(colour)]);
    }
}

} // namespace
} // namespace rupa

namespace rupa {
namespace {

// A schedule file that cannot be read does not keep the notebook from
// reading the errands again: both are read, and the user is told once.
TEST_F(ListWindowTest, AFailedScheduleReadStillReadsTheErrands) {
    openWindows();
    const FileList l = defaultErrandList();
    gErrands.SETUP(l.symbolNames, l.fileNames, l.locates, kTypeErrands);
    ASSERT_EQ(gErrands.LoadData(), 0);
    DATACLASS* errands = gErrands.OneClass(1);
    ASSERT_TRUE(errands);

    // Another computer adds an errand, and the schedule file turns into
    // something that is not a file.
    DATACLASS other;
    other.SETUP(errands->SymbolName, errands->Filename, errands->FileLocate, 0, kTypeErrands);
    ASSERT_EQ(other.LoadData(), 0);
    auto r = std::make_shared<OneData>();
    r->Naiyou = QStringLiteral("他の人の用件");
    other.ColData.add(r);
    ASSERT_EQ(other.SaveData(), 0);
    const QString schedules = env.programFolder() + QStringLiteral("u/Schedule.his");
    ASSERT_TRUE(QFile::remove(schedules));
    ASSERT_EQ(::mkfifo(QFile::encodeName(schedules).constData(), 0600), 0);

    const auto told = env.box().shown.size();
    page().BuildPage(page().PageStart, page().PageDays, 7, page().Rows);
    bool seen = false;
    for (const RecordPtr& e : errands->ColData)
        seen = seen || e->Naiyou == QStringLiteral("他の人の用件");
    EXPECT_TRUE(seen) << "the errands were not read again";
    EXPECT_GT(env.box().shown.size(), told);
    EXPECT_TRUE(env.box().texts().contains(kReadPartlyText));
    QFile::remove(schedules);
    gErrands.Release();
}

} // namespace
} // namespace rupa

namespace rupa {
namespace {

// A day's labels are measured once per font size and remembered while the page shows. What is
// remembered belongs to a text, a font and a width: an edited label, another font or the wider
// floating panel is measured anew, never given the size of what was there before.
TEST_F(ListWindowTest, ADayLaidOutAgainMeasuresWhatItShowsNow) {
    const QDate day(2026, 12, 8);
    RecordPtr r = add(personal(), codeOnce(2026, 12, 8), QStringLiteral("歯医者"));
    openWindows();
    const int n = page().cellOfDate(day);
    ASSERT_GT(n, 0);
    const CellView& c = page().cell(n);
    auto wrappedHeight = [&](const QString& text) {
        QFont f = page().font();
        f.setPointSizeF(c.fontSize);
        const QRect box = page().entryTextRect(n * 100 + 1);
        return QFontMetrics(f)
            .boundingRect(QRect(0, 0, box.width(), 100000), Qt::TextWordWrap | Qt::TextWrapAnywhere, text)
            .height();
    };
    auto lineHeight = [&] {
        QFont f = page().font();
        f.setPointSizeF(c.fontSize);
        return QFontMetrics(f).height();
    };
    const int oneLine = page().entryRect(n * 100 + 1).height();
    EXPECT_EQ(oneLine, lineHeight());

    // The record is written over with a text that wraps, as another window saves it.
    const QString longText = QString(40, QChar(0x6B6F)); // 歯 × 40
    r->Naiyou = longText;
    page().FillDay(n, day);
    ASSERT_EQ(c.labels[0], longText);
    EXPECT_GT(page().entryRect(n * 100 + 1).height(), oneLine);
    EXPECT_EQ(page().entryRect(n * 100 + 1).height(), wrappedHeight(longText));
    r->Naiyou = QStringLiteral("歯医者");
    page().FillDay(n, day);
    EXPECT_EQ(page().entryRect(n * 100 + 1).height(), oneLine);

    // Another font of another line height: the label's height is the new font's.
    QFont other = page().font();
    for (const char* family :
         {"DejaVu Serif", "Liberation Serif", "Droid Sans Fallback", "Nimbus Sans Narrow"}) {
        QFont f(QString::fromLatin1(family));
        f.setPointSizeF(c.fontSize);
        if (QFontMetrics(f).height() != oneLine) {
            other = QFont(QString::fromLatin1(family));
            break;
        }
    }
    ASSERT_NE(other, page().font()) << "no installed font of another line height";
    page().setFont(other);
    page().DrawDay(n);
    EXPECT_EQ(page().entryRect(n * 100 + 1).height(), lineHeight());
    EXPECT_NE(page().entryRect(n * 100 + 1).height(), oneLine);

    // Pointed at, the wrapping label opens at the floating panel's own width.
    r->Naiyou = longText;
    page().FillDay(n, day);
    page().PointDay(n, Qt::NoButton, true);
    ASSERT_TRUE(c.expanded);
    EXPECT_EQ(page().entryRect(n * 100 + 1).height(), wrappedHeight(longText));
}

// A day fuller than its cell at the smallest font shows the entries that start inside it; the rest
// are not laid out, cannot be hit, and all show when the day opens.
TEST_F(ListWindowTest, AnOverfullDayLaysOutWhatShowsAndOpensInFull) {
    const QDate busy(2026, 12, 16);
    for (int i = 0; i < 90; ++i)
        add(personal(), groupCode(codeOnce(2026, 12, 16), i), QStringLiteral("予定その%1").arg(i));
    openWindows();
    page().RefDate = busy;
    page().ShowPeriod(PeriodMonth);
    const int n = page().cellOfDate(busy);
    const CellView& c = page().cell(n);
    ASSERT_EQ(c.content.entries.size(), 90u);
    EXPECT_EQ(c.fontSize, 4.0);
    ASSERT_LT(c.entryRects.size(), 90u);
    ASSERT_FALSE(c.entryRects.empty());
    // Laid out down to the one that crosses the bottom: the next would start below the cell.
    EXPECT_LT(c.entryRects.back().top(), c.rect.bottom());
    EXPECT_GT(c.entryRects.back().bottom(), c.rect.bottom());
    EXPECT_GT(c.contentHeight, c.rect.height());
    EXPECT_TRUE(page().entryRect(n * 100 + 90).isNull());
    EXPECT_EQ(page().entryAt(QPoint(c.rect.center().x(), c.rect.bottom() - 1)) / 100, n);
    page().PointDay(n, Qt::NoButton, true);
    ASSERT_TRUE(c.expanded);
    EXPECT_EQ(c.entryRects.size(), 90u);
    EXPECT_FALSE(page().entryRect(n * 100 + 90).isNull());
}

} // namespace
} // namespace rupa
