// The notebook panel of the list window: its buttons and labels, its keys,
// and what a click, a drag or a menu on a day or a schedule does.
#include "schedule/list_window.h"

#include "app/globals.h"
#include "calendar/calendar_layout.h"
#include "calendar/calendar_window.h"
#include "data/data_set.h"
#include "data/date_code.h"
#include "data/record_groups.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "schedule/day_menu.h"
#include "schedule/notebook_accessible.h"
#include "schedule/notebook_edit.h"
#include "schedule/quick_write.h"
#include "schedule/quick_write_window.h"
#include "schedule/write_window.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace rupa {

using platform::MsgBox;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

// Creates page and connects each of its callbacks to the window's notebook actions. The
// constructor relies on page existing once this returns.
QWidget* frmItiran::buildNotebookPanel() {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("picMode1"));
    auto* box = new QVBoxLayout(panel);
    auto* top = new QHBoxLayout;
    lblMonth[0] = new QLabel;
    QFont big = lblMonth[0]->font();
    big.setPointSize(20);
    big.setBold(true);
    lblMonth[0]->setFont(big);
    lblMonth[2] = new QLabel;
    // Because indices 1 and 3 point to the same labels as 0 and 2, the event filter and pageShown
    // only deal with indices 0 and 2.
    lblMonth[1] = lblMonth[0]; // the shadow copy is drawn by the label's own style here
    lblMonth[3] = lblMonth[2];
    top->addWidget(lblMonth[0]);
    top->addWidget(lblMonth[2]);
    top->addStretch();
    top->addWidget(new QLabel(QStringLiteral("表示期間")));
    static const char16_t* periods[] = {u"一週間", u"二週間", u"四週間", u"一ヶ月"};
    for (int i = 0; i < 4; ++i) {
        Command1[size_t(i)] = new QPushButton(QString::fromUtf16(periods[i]));
        Command1[size_t(i)]->setFocusPolicy(Qt::NoFocus);
        top->addWidget(Command1[size_t(i)]);
        // The button index is the period index passed to ShowPeriod, which is the same 0 to 3
        // range the constructor limits PeriodIndex to.
        connect(Command1[size_t(i)], &QPushButton::clicked, this, [this, i] {
            page->ShowPeriod(i);
            page->setFocus();
        });
    }
    top->addSpacing(8);
    cmdItimaiMekuru[0] = new QPushButton(QStringLiteral("一週前"));
    cmdItimaiMekuru[1] = new QPushButton(QStringLiteral("本日"));
    cmdItimaiMekuru[2] = new QPushButton(QStringLiteral("一週後"));
    for (int i = 0; i < 3; ++i) {
        cmdItimaiMekuru[size_t(i)]->setFocusPolicy(Qt::NoFocus);
        top->addWidget(cmdItimaiMekuru[size_t(i)]);
        // i − 1 gives −1, 0 and +1: a page back, today's page (the same as Home), and a page
        // forward.
        connect(cmdItimaiMekuru[size_t(i)], &QPushButton::clicked, this,
                [this, i] { page->TurnPage(i - 1); });
    }
    box->addLayout(top);
    installNotebookAccessibility();
    page = new NotebookPage;
    page->setAccessibleName(QStringLiteral("手帳のページ"));
    page->setMinimumSize(267, 84); // 4000 × 1250 twips
    page->installEventFilter(this);
    box->addWidget(page, 1);
    auto* bottom = new QHBoxLayout;
    imgTrush = new QLabel;
    imgTrush->setObjectName(QStringLiteral("imgTrush1"));
    imgTrush->setPixmap(NotebookPictures::get().trashClosed);
    bottom->addWidget(imgTrush);
    bottom->addStretch();
    cmdMenu = new QPushButton(QStringLiteral("メニュー"));
    cmdHelp[1] = new QPushButton(QStringLiteral("ヘルプ"));
    cmdEnd[1] = new QPushButton(QStringLiteral("閉じる"));
    for (QPushButton* b : {cmdMenu, cmdHelp[1], cmdEnd[1]}) {
        b->setFocusPolicy(Qt::NoFocus);
        bottom->addWidget(b);
    }
    box->addLayout(bottom);
    connect(cmdEnd[1], &QPushButton::clicked, this, &QWidget::close);
    connect(cmdMenu, &QPushButton::clicked, this, [this] {
        if (listWindowHooks().mainMenu)
            listWindowHooks().mainMenu(cmdMenu->mapToGlobal(QPoint(0, cmdMenu->height())));
    });
    connect(cmdHelp[1], &QPushButton::clicked, this, [] {
        if (listWindowHooks().help)
            listWindowHooks().help();
    });
    lblMonth[0]->installEventFilter(this);
    lblMonth[2]->installEventFilter(this);

    // Runs after each page is drawn. It bolds the current period button, shows the month number
    // and year, and names the turn buttons by month when the period is PeriodMonth, by week
    // otherwise.
    page->pageShown = [this] {
        showPeriodButtons();
        lblMonth[0]->setText(QString::number(page->RefDate.month()));
        lblMonth[2]->setText(yearLabel(page->RefDate));
        const bool month = page->PeriodIndex == PeriodMonth;
        cmdItimaiMekuru[0]->setText(month ? QStringLiteral("一月前") : QStringLiteral("一週前"));
        cmdItimaiMekuru[2]->setText(month ? QStringLiteral("一月後") : QStringLiteral("一週後"));
    };
    page->releasedOnDay = [this](int cell, const QPoint& g) { writeOnDay(cell, g); };
    page->dayMenuRequested = [this](int cell, const QPoint& g) { dayMenu(cell, g); };
    page->entryClicked = [this](int e, const QPoint&) { editEntry(e); };
    page->entryMenuRequested = [this](int e, const QPoint& g) { entryMenu(e, g); };
    // A range dragged over days opens the write window for the file that OneClass(1) returns, if
    // there is one.
    page->rangeChosen = [this](const QDate& from, const QDate& till) {
        invalidateList();
        if (DATACLASS* file = gSchedules.OneClass(1))
            frmWriteNew::open()->SETUP(from, till, 0, 0, file);
    };
    // The page's CopyDrag flag decides between copying and moving. moveEntry clears the flag
    // afterwards.
    page->entryDropped = [this](int e, int target) { moveEntry(e, target, page->CopyDrag); };
    // The drop hit test succeeds only when the trash image is visible and the point is inside it.
    page->overTrash = [this](const QPoint& g) {
        return imgTrush->isVisible() && imgTrush->rect().contains(imgTrush->mapFromGlobal(g));
    };
    page->showTrash = [this](bool open) {
        imgTrush->setPixmap(open ? NotebookPictures::get().trashOpen : NotebookPictures::get().trashClosed);
    };
    page->entryDroppedOnTrash = [this](int e) { deleteEntry(e); };
    return panel;
}

// Bolds only the button whose index matches the page's current period.
void frmItiran::showPeriodButtons() {
    for (int i = 0; i < 4; ++i) {
        QFont f = Command1[size_t(i)]->font();
        f.setBold(i == page->PeriodIndex);
        Command1[size_t(i)]->setFont(f);
    }
}

// Opens the quick write box just under the day's content, held inside the cell by taking the
// smaller of the content height and the cell height. The date code starts as a single-day code for
// that date.
void frmItiran::writeOnDay(int cell, const QPoint&) {
    invalidateList();
    const CellView& c = page->cell(cell);
    const QDate date = c.content.date;
    QString code = MakeSetDate(KindOnce, date).code;
    quickWrite->move(page->mapToGlobal(
        QPoint(c.drawnRect.left(), c.drawnRect.top() + std::min(c.contentHeight, c.drawnRect.height()))));
    const QString answer = quickWrite->GetStrings(QString(), date, code);
    // An empty answer means nothing was written, and focus goes back to the page.
    if (answer.isEmpty()) {
        page->setFocus();
        return;
    }
    if (answer == kQuickHandOver)
        return;
    fileQuickWrite(answer, code, date);
    const int kind = SetDateKind(code);
    // Weekly and biweekly records can appear on other days, so the whole page is rebuilt. Any
    // other kind only needs its own cell filled again.
    if (kind == KindBiweekly || kind == KindWeekly)
        page->RebuildPage();
    else
        page->FillDay(cell, date);
    RefreshOthers();
}

// An entry number holds its cell as e / 100 and its place in the cell as e % 100; for example, 305
// is entry 5 of cell 3. Entries with no date code or no file are ignored, and holiday entries are
// refused.
void frmItiran::editEntry(int e) {
    const CellEntry* en = page->entry(e);
    if (!en || en->SetDate.isEmpty() || !en->file)
        return;
    if (en->file->SymbolName == kHolidaySymbol) {
        MsgBox(kHolidayRefusal, MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    const QDate d = sourceDayOf(*en, page->cell(e / 100).content.date);
    invalidateList();
    frmWriteNew::open()->SETUP(d, d, SetDateKind(en->SetDate), editRowFor(en->SetDate), en->file);
}

// exec blocks until the menu closes. Divide is enabled only for repeating entries, then enabled
// again afterwards because the list-mode menu shares this action.
void frmItiran::entryMenu(int e, const QPoint& global) {
    const CellEntry* en = page->entry(e);
    if (!en)
        return;
    menuEntry_ = e;
    mnuDelete->setVisible(true);
    mnuDivide->setVisible(true);
    mnuDivide->setEnabled(SetDateKind(en->SetDate) != KindOnce);
    mnuPopUp->exec(global, mnuEdit);
    mnuDivide->setEnabled(true);
}

// Sets the shared gCalDate and MenuWeekday before the day menu opens. Its seven captions are built
// for that date.
void frmItiran::dayMenu(int cell, const QPoint& global) {
    invalidateList();
    gCalDate = page->cell(cell).content.date;
    MenuWeekday = weekday0(gCalDate);
    DayMenu& menu = rupa::dayMenu();
    QStringList captions;
    for (int k = 0; k < 7; ++k)
        captions << KindPhrase(gCalDate, k);
    menu.setCaptions(captions);
    menu.popup(global, menu.mnuWrite[0]);
}

// The entry is copied, because the data change and the redraw replace what page->entry pointed to.
// Cells on the page count from 1 and redrawAfterMove counts from 0, which is why 1 is subtracted
// and added back; for example, cell 4 is passed as 3.
void frmItiran::moveEntry(int e, int targetCell, bool copy) {
    const CellEntry* en = page->entry(e);
    if (!en)
        return;
    const CellEntry entry = *en;
    const int sourceCell = e / 100;
    const QDate source = page->cell(sourceCell).content.date;
    const QDate target = page->cell(targetCell).content.date;
    invalidateList();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const MoveOutcome out = moveEntryData(entry, source, copy ? MoveOp::Dupe : MoveOp::Move, target);
    QApplication::restoreOverrideCursor();
    page->CopyDrag = false;
    if (out == MoveOutcome::Done) {
        const RedrawPlan plan =
            redrawAfterMove(entry, page->PageDays, sourceCell - 1, targetCell - 1, target);
        if (plan.wholePage) {
            page->RebuildPage();
        } else {
            for (int c : plan.cells)
                page->FillDay(c + 1, page->cell(c + 1).content.date);
        }
    } else if (out != MoveOutcome::Refused) {
        page->RebuildPage();
    }
    RefreshOthers();
}

void frmItiran::deleteEntry(int e) {
    const CellEntry* en = page->entry(e);
    if (!en)
        return;
    const CellEntry entry = *en;
    const QDate day = page->cell(e / 100).content.date;
    // Nothing is deleted unless the user answers Yes.
    if (MsgBox(trashQuestion(entry, day), MsgButtons::YesNo, MsgIcon::Question, QString(), 1) !=
        MsgResult::Yes)
        return;
    page->CurEntry = 0;
    invalidateList();
    // The entry's day is passed as both source and target, so the redraw plan only covers that day
    // and whatever the entry repeats onto.
    if (moveEntryData(entry, day, MoveOp::Delete, day) == MoveOutcome::Done) {
        const RedrawPlan plan = redrawAfterMove(entry, page->PageDays, e / 100 - 1, e / 100 - 1, day);
        if (plan.wholePage)
            page->RebuildPage();
        else
            for (int c : plan.cells)
                page->FillDay(c + 1, page->cell(c + 1).content.date);
    } else {
        page->RebuildPage();
    }
    RefreshOthers();
}

void frmItiran::divideEntry(int e, const QPoint& global) {
    const CellEntry* en = page->entry(e);
    if (!en || SetDateKind(en->SetDate) == KindOnce)
        return;
    const CellEntry entry = *en;
    const QDate day = page->cell(e / 100).content.date;
    // Only repeating entries outside the holiday file can be divided.
    if (entry.file && entry.file->SymbolName == kHolidaySymbol) {
        MsgBox(kHolidayMoveRefusal, MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    QDate from, till;
    frmSetPeriod::GetPeriod(day, global, from, till);
    // An invalid start date means the period dialog was cancelled.
    if (!from.isValid())
        return;
    invalidateList();
    rupa::divideEntry(entry, day, from, till);
    page->RebuildPage();
    RefreshOthers();
}

// Returns true when the key was used. CurDay 0 means no day is chosen, and that day then has no
// entries.
bool frmItiran::notebookKey(QKeyEvent* event) {
    const auto mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    NotebookPage& p = *page;
    const int day = p.CurDay;
    const int entries = day ? int(p.cell(day).content.entries.size()) : 0;
    switch (event->key()) {
    case Qt::Key_Right:
        // Moving past the last day turns to the next page and points at its first day. Left does
        // the same backwards onto the last day. Neither turns while the page is still being built.
        if (day < p.PageDays) {
            p.PointDay(day + 1, Qt::NoButton, true);
        } else if (!p.building()) {
            p.TurnPage(1);
            p.PointDay(1, Qt::NoButton, true);
        }
        return true;
    case Qt::Key_Left:
        if (day > 1) {
            p.PointDay(day - 1, Qt::NoButton, true);
        } else if (!p.building()) {
            p.TurnPage(-1);
            p.PointDay(p.PageDays, Qt::NoButton, true);
        }
        return true;
    case Qt::Key_Down:
        if (day) {
            // k is the place of the current entry when it belongs to this day, otherwise 0. Down
            // goes to place k + 1 if it exists; for example, entry 302 of a day with three entries
            // goes to 303.
            const int k = p.CurEntry / 100 == day ? p.CurEntry % 100 : 0;
            if (k < entries)
                p.PointEntry(day * 100 + k + 1, Qt::NoButton, true);
        }
        return true;
    case Qt::Key_Up:
        if (day && p.CurEntry / 100 == day) {
            const int k = p.CurEntry % 100;
            // Up from the first entry clears the entry choice, leaving only the day chosen.
            if (k > 1) {
                p.PointEntry(day * 100 + k - 1, Qt::NoButton, true);
            } else {
                p.CurEntry = 0;
                p.update();
            }
        }
        return true;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Space edits the chosen entry or writes on the chosen day. Enter opens the entry's or the
        // day's menu at the item's lower-left corner.
        const bool space = event->key() == Qt::Key_Space;
        if (p.CurEntry && p.entry(p.CurEntry)) {
            const QPoint at = p.mapToGlobal(p.entryRect(p.CurEntry).bottomLeft());
            space ? editEntry(p.CurEntry) : entryMenu(p.CurEntry, at);
        } else if (day) {
            const CellView& c = p.cell(day);
            const QPoint at = p.mapToGlobal(QPoint(c.drawnRect.left(), c.drawnRect.top() + c.contentHeight));
            space ? writeOnDay(day, at) : dayMenu(day, at);
        }
        return true;
    }
    case Qt::Key_PageUp:
        p.TurnPage(-1);
        return true;
    case Qt::Key_Home:
        p.TurnPage(0);
        return true;
    case Qt::Key_PageDown:
        p.TurnPage(1);
        return true;
    case Qt::Key_Delete:
        if (p.CurEntry)
            deleteEntry(p.CurEntry);
        return true;
    case Qt::Key_C:
        if (mods == Qt::ControlModifier && p.entry(p.CurEntry))
            QApplication::clipboard()->setText(p.entry(p.CurEntry)->Naiyou);
        // C is claimed only with Ctrl alone, so other C presses reach the page.
        return mods == Qt::ControlModifier;
    case Qt::Key_F5:
        // F5 with a modifier reloads the week colors and rebuilds the page. Plain F5 calls the
        // wallpaper hook if one is set.
        if (mods) {
            LoadWeekColors();
            p.RebuildPage();
        } else if (calendarHooks().refreshWallpaper) {
            calendarHooks().refreshWallpaper();
        }
        return true;
    case Qt::Key_Q:
        // Without a modifier or an end hook, Q is left unhandled and keyPressEvent ignores it.
        if (mods && calendarHooks().endProgram) {
            calendarHooks().endProgram();
            return true;
        }
        return false;
    default:
        return false;
    }
}

} // namespace rupa
