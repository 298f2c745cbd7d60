/*
 * The list window is a single top-level widget, tracked through a guarded pointer, whose tab bar
 * switches a stacked widget between a table panel and a notebook panel. The table panel turns
 * gSchedules into a ShownList through buildShownList and gives it to ListTableModel, which formats
 * a cell only when the view asks for it. Sorting and searching rearrange model.list in place, and
 * refill then makes the view read it again. Size, mode, period, window state and column widths are
 * read from data settings in the constructor and written back in closeEvent. RefreshOthers passes
 * changes out to other windows, and refreshViews rebuilds whichever mode is shown.
 */
#include "schedule/list_window.h"

#include "app/form_position_window.h"
#include "app/globals.h"
#include "app/settings_store.h"
#include "calendar/calendar_window.h"
#include "data/data_set.h"
#include "data/date_code.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "schedule/quick_write_window.h"
#include "schedule/schedule_editor.h"
#include "schedule/write_window.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace rupa {

namespace {
// Guarded pointer that becomes null once the window deletes itself on close (WA_DeleteOnClose), so
// open() builds a fresh window the next time.
QPointer<frmItiran> gListWindow;
}

// Swaps the whole row list inside a reset bracket, so views drop their old indexes before the list
// changes under them.
void ListTableModel::reset(ShownList l) {
    beginResetModel();
    list = std::move(l);
    endResetModel();
}

// Used after model.list or headers were changed in place by sortBy or search. The empty reset
// bracket makes views read the row count and cells again, and the signal makes them read the
// column titles that sortBy rewrote.
void ListTableModel::refill() {
    beginResetModel();
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, 0, kListColumns - 1);
}

// Only display text is served. A row past the end of the list gives an empty value, and cell text
// uses the color names stored by the last chooseFile or refreshList.
QVariant ListTableModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
        return {};
    return shownCellText(list, size_t(index.row()), index.column(), colorNames);
}

// Only the horizontal titles exist; the vertical header is hidden in buildListPanel.
QVariant ListTableModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kListColumns)
        return {};
    return headers[size_t(section)];
}

// Both panels are built before the settings are read, because buildNotebookPanel creates page, and
// the period index is stored into page further down.
frmItiran::frmItiran() {
    setObjectName(QStringLiteral("frmItiran"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("データの一覧でございます。"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(4, 4, 4, 4);
    tabs = new QTabBar;
    tabs->addTab(QStringLiteral("一覧表"));
    tabs->addTab(QStringLiteral("手帳風"));
    tabs->setFocusPolicy(Qt::NoFocus);
    // The chosen mode's tab is raised by the tab bar and written in bold.
    tabs->setStyleSheet(QStringLiteral("QTabBar::tab:selected { font-weight: bold; }"));
    box->addWidget(tabs);
    picMode = new QStackedWidget;
    picMode->addWidget(buildListPanel());
    picMode->addWidget(buildNotebookPanel());
    picMode->setMinimumSize(100, 100); // 1500 twips
    box->addWidget(picMode, 1);

    // One popup menu serves both modes. In list mode Edit and Copy act on the table selection, and
    // in notebook mode they act on menuEntry_, which entryMenu sets.
    mnuPopUp = new QMenu(this);
    mnuEdit = mnuPopUp->addAction(QStringLiteral("編集"));
    mnuPopUp->setDefaultAction(mnuEdit);
    mnuDelete = mnuPopUp->addAction(QStringLiteral("削除"));
    mnuCopy = mnuPopUp->addAction(QStringLiteral("コピー"));
    mnuDivide = mnuPopUp->addAction(QStringLiteral("分割"));
    mnuPopUp->addSeparator();
    // This item has no handler, so choosing it only closes the menu.
    mnuPopUp->addAction(QStringLiteral("何でもない"));
    connect(mnuEdit, &QAction::triggered, this, [this] {
        if (SelectMode == 0)
            editSelected();
        else
            editEntry(menuEntry_);
    });
    connect(mnuCopy, &QAction::triggered, this, [this] {
        if (SelectMode == 0)
            copySelected();
        else if (const CellEntry* e = page->entry(menuEntry_))
            QApplication::clipboard()->setText(e->Naiyou);
    });
    // Delete and Divide only apply to notebook entries. The table's context menu hides them before
    // it pops up.
    connect(mnuDelete, &QAction::triggered, this, [this] { deleteEntry(menuEntry_); });
    connect(mnuDivide, &QAction::triggered, this, [this] { divideEntry(menuEntry_, mnuPopUp->pos()); });

    // quickWrite has no Qt parent, so the destructor deletes it explicitly.
    quickWrite = new frmQuickWrite;
    quickWrite->SETUP(this);
    // Connected after both panels exist, because selectMode touches widgets in both.
    connect(tabs, &QTabBar::currentChanged, this, [this](int i) { selectMode(i); });

    gItiranOpen = true;
    // Any stored value other than 0 opens in notebook mode. A missing setting gives 1.
    SelectMode = dataSettingInt(QStringLiteral("frmItiran_SelectMode"), 1) == 0 ? 0 : 1;
    // Limited to the four period buttons, indices 0 to 3; for example, a stored 7 becomes 3.
    page->PeriodIndex = std::clamp(dataSettingInt(QStringLiteral("frmItiran_LastIndex"), 1), 0, 3);
    const int w = dataSettingInt(QStringLiteral("frmItiran_width"), 720);
    const int h = dataSettingInt(QStringLiteral("frmItiran_height"), 520);
    // A floor of 300×240, so a damaged or tiny stored size still leaves a usable window.
    resize(std::max(w, 300), std::max(h, 240));
    LoadFormPosition(*this);
    // "State": 2 maximized, 1 minimized, anything else normal.
    const int state = dataSettingInt(QStringLiteral("State"), 0);
    // Only the maximized state is restored. A stored 1 (minimized) opens a normal window.
    if (state == 2)
        setWindowState(Qt::WindowMaximized);
    // Runs after SelectMode is read, because the user's stored widths are only applied when the
    // window opens in list mode.
    restoreColumnWidths();
}

// gItiranOpen is cleared here as well as in closeEvent, so it also drops when the window is
// destroyed without a close event.
frmItiran::~frmItiran() {
    delete quickWrite;
    gItiranOpen = false;
}

frmItiran* frmItiran::instance() {
    return gListWindow.data();
}

// Reuses the live window or creates one. Either way show, raise and activate bring it to the
// front.
frmItiran* frmItiran::open() {
    if (!gListWindow)
        gListWindow = new frmItiran;
    gListWindow->show();
    gListWindow->raise();
    gListWindow->activateWindow();
    return gListWindow.data();
}

// Function-local static: one hook set shared by the whole program and created on first use.
ListWindowHooks& listWindowHooks() {
    static ListWindowHooks hooks;
    return hooks;
}

// Changing the tab index emits currentChanged, which runs selectMode. When the tab already
// matches, no signal fires, so selectMode is called directly and every show gets the chosen mode
// built.
void frmItiran::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    cmdMenu->setVisible(bool(listWindowHooks().mainMenu));
    if (tabs->currentIndex() != SelectMode)
        tabs->setCurrentIndex(SelectMode);
    else
        selectMode(SelectMode);
}

QWidget* frmItiran::buildListPanel() {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("picMode0"));
    auto* box = new QVBoxLayout(panel);
    auto* top = new QHBoxLayout;
    lstSelectDataType = new QListWidget;
    lstSelectType = new QListWidget;
    lstSelectDataType->setFixedHeight(72);
    lstSelectType->setFixedHeight(72);
    top->addWidget(lstSelectDataType, 1);
    top->addWidget(lstSelectType, 2);
    box->addLayout(top);
    lstItiran = new QTableView;
    lstItiran->setModel(&model);
    lstItiran->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstItiran->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstItiran->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstItiran->verticalHeader()->hide();
    lstItiran->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height, one font line plus 2 px, so every row has the same height however long its
    // text is.
    lstItiran->verticalHeader()->setDefaultSectionSize(lstItiran->fontMetrics().height() + 2);
    lstItiran->horizontalHeader()->setStretchLastSection(true);
    // No column can be dragged narrower than the width of three digits.
    lstItiran->horizontalHeader()->setMinimumSectionSize(
        lstItiran->fontMetrics().horizontalAdvance(QStringLiteral("000")));
    lstItiran->horizontalHeader()->setSectionsClickable(true);
    lstItiran->setContextMenuPolicy(Qt::CustomContextMenu);
    lstItiran->setWordWrap(false);
    // The filter sends the table's key presses to keyPressEvent.
    lstItiran->installEventFilter(this);
    box->addWidget(lstItiran, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("検索する言葉")));
    txtKensaku = new QLineEdit;
    // Filtered so that the search text is selected on focus or double-click.
    txtKensaku->installEventFilter(this);
    bottom->addWidget(txtKensaku, 1);
    cmdKensaku = new QPushButton(QStringLiteral("検索開始"));
    cmdKensaku->setDefault(true);
    bottom->addWidget(cmdKensaku);
    cmdHelp[0] = new QPushButton(QStringLiteral("ヘルプ"));
    cmdEnd[0] = new QPushButton(QStringLiteral("もういい  (ESC)"));
    bottom->addWidget(cmdHelp[0]);
    bottom->addWidget(cmdEnd[0]);
    box->addLayout(bottom);
    lblCaption = new QLabel;
    box->addWidget(lblCaption);

    // The kind list is filled once here. The file list is filled by refreshList.
    lstSelectType->addItems(listKindItems());
    // A change in either list rebuilds the shown rows through chooseFile.
    connect(lstSelectDataType, &QListWidget::currentRowChanged, this, [this] { chooseFile(); });
    connect(lstSelectType, &QListWidget::currentRowChanged, this, [this] { chooseFile(); });
    connect(lstItiran->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { sortBy(c); });
    connect(lstItiran, &QTableView::doubleClicked, this, [this] { editSelected(); });
    // popup returns at once, unlike the blocking exec in entryMenu. Edit is the item highlighted
    // first.
    connect(lstItiran, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        mnuDelete->setVisible(false);
        mnuDivide->setVisible(false);
        mnuPopUp->popup(lstItiran->viewport()->mapToGlobal(p), mnuEdit);
    });
    connect(cmdKensaku, &QPushButton::clicked, this, [this] { search(); });
    connect(txtKensaku, &QLineEdit::returnPressed, this, [this] { search(); });
    connect(cmdEnd[0], &QPushButton::clicked, this, &QWidget::close);
    connect(cmdHelp[0], &QPushButton::clicked, this, [] {
        if (listWindowHooks().help)
            listWindowHooks().help();
    });
    return panel;
}

// The notebook page is filled only on the first switch made while the window is visible. Later
// switches only bring its stack page forward.
void frmItiran::selectMode(int mode) {
    SelectMode = mode;
    picMode->setCurrentIndex(mode);
    if (mode == 1) {
        showPeriodButtons();
        if (!notebookBuilt && isVisible()) {
            notebookBuilt = true;
            page->ShowPeriod(page->PeriodIndex);
            page->setFocus();
            // Points at day 1 so the keys start from a day, but only when the page has days.
            if (page->PageDays > 0)
                page->PointDay(1, Qt::NoButton, true);
        }
    } else {
        // The list is rebuilt only when it was marked stale or was never filled.
        if (!listBuilt || lstSelectDataType->count() == 0)
            refreshList();
        if (lstSelectDataType->currentRow() < 0 && lstSelectDataType->count() > 0)
            lstSelectDataType->setCurrentRow(0);
    }
}

// Keeps the chosen file row and the scroll position across a reload of gSchedules, then puts both
// back, each limited to what the new data allows.
void frmItiran::refreshList() {
    const int file = std::max(0, lstSelectDataType->currentRow());
    const int scroll = lstItiran->verticalScrollBar()->value();
    gSchedules.LoadData();
    {
        // Blocked so that clearing and refilling do not run chooseFile on a half-built list.
        const QSignalBlocker block(lstSelectDataType);
        lstSelectDataType->clear();
        lstSelectDataType->addItems(gSchedules.ContainSymbolName);
        lstSelectDataType->addItem(QStringLiteral("全部"));
    }
    // Example: row 5 was chosen and the reload leaves two files plus the extra last item, three
    // rows in all; the row becomes 2.
    lstSelectDataType->setCurrentRow(std::min(file, lstSelectDataType->count() - 1));
    chooseFile();
    model.colorNames = colorNames();
    model.refill();
    // Limited to the new maximum in case the list got shorter.
    lstItiran->verticalScrollBar()->setValue(std::min(scroll, lstItiran->verticalScrollBar()->maximum()));
    lstItiran->clearSelection();
    listBuilt = true;
}

void frmItiran::chooseFile() {
    if (lstSelectDataType->currentRow() < 0)
        return;
    // The kind list falls back to its first row. Its signal is blocked so that chooseFile is not
    // entered again from inside itself.
    if (lstSelectType->currentRow() < 0) {
        const QSignalBlocker block(lstSelectType);
        lstSelectType->setCurrentRow(0);
    }
    model.colorNames = colorNames();
    ShownList l = buildShownList(gSchedules, lstSelectDataType->currentRow(), lstSelectType->currentRow());
    lblCaption->setText(l.status);
    model.reset(std::move(l));
    // Each newly built list starts sorted by the first column and scrolled to the top.
    sortBy(0);
    lstItiran->scrollToTop();
}

// Sorts in place, then rewrites every column title. The third argument of sortHeader is whether
// the section is at least 8 px wider than the wide title; for example, a 60 px section with a 55
// px wide title fails, because 60 < 63.
void frmItiran::sortBy(int column) {
    sortShown(model.list, column);
    const QFontMetrics fm = lstItiran->horizontalHeader()->fontMetrics();
    for (int c = 0; c < kListColumns; ++c) {
        const QString wide = sortHeader(c, true, true);
        model.headers[size_t(c)] = sortHeader(
            c, c == column, lstItiran->horizontalHeader()->sectionSize(c) >= fm.horizontalAdvance(wide) + 8);
    }
    model.refill();
}

void frmItiran::search() {
    const QString text = txtKensaku->text();
    // An empty search text only beeps and leaves the list as it is.
    if (text.isEmpty()) {
        platform::messageBox().beep();
        return;
    }
    const int found = searchShown(model.list, text);
    lblCaption->setText(model.list.status);
    model.refill();
    lstItiran->clearSelection();
    // Selects rows 0 to found−1 of the list as searchShown left it, then scrolls to the top.
    for (int r = 0; r < found; ++r)
        lstItiran->selectionModel()->select(model.index(r, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
    lstItiran->scrollToTop();
}

// Acts on the first selected row only. A row with no container, or whose container is the holiday
// file, is refused with a message instead of opening the write window.
void frmItiran::editSelected() {
    const QModelIndexList rows = lstItiran->selectionModel()->selectedRows();
    if (rows.isEmpty() || model.list.rows.empty()) {
        platform::messageBox().beep();
        return;
    }
    const OneData& r = *model.list.rows[size_t(rows.first().row())];
    if (!r.Container || r.Container->SymbolName == kHolidaySymbol) {
        platform::MsgBox(kHolidayRefusal, platform::MsgButtons::Ok, platform::MsgIcon::Critical);
        return;
    }
    // The day to edit comes from the record's date code together with today's date.
    const QDate day = editDayFor(r.SetDate, platform::clock().today());
    frmWriteNew::open()->SETUP(day, day, SetDateKind(r.SetDate), editRowFor(r.SetDate), r.Container);
}

void frmItiran::copySelected() {
    const QModelIndexList rows = lstItiran->selectionModel()->selectedRows();
    // The row is checked against the list size before the record's text is put on the clipboard.
    if (!rows.isEmpty() && rows.first().row() < int(model.list.rows.size()))
        QApplication::clipboard()->setText(model.list.rows[size_t(rows.first().row())]->Naiyou);
}

void frmItiran::restoreColumnWidths() {
    // Wide enough for the longest date text and period text.
    const QFontMetrics fm = lstItiran->fontMetrics();
    const int defaults[4] = {fm.horizontalAdvance(QStringLiteral("2000年 10月 15日")) + 12,
                             fm.horizontalAdvance(QStringLiteral("  △印")) + 12,
                             fm.horizontalAdvance(QStringLiteral("  △色")) + 24,
                             fm.horizontalAdvance(QStringLiteral("伝言メモには出さない")) + 12};
    // Defaults are set first for columns 0 to 3. Stored widths then replace them in list mode
    // only.
    for (int c = 0; c < 4; ++c)
        lstItiran->setColumnWidth(c, defaults[c]);
    // The user's widths count when the window opens in list mode.
    for (int c = 0; c < 4 && SelectMode == 0; ++c) {
        const int w = dataSettingInt(QStringLiteral("ItiranListWidthPixel") + QString::number(c), 0);
        // A stored width of 0, or a missing setting, keeps the default.
        if (w > 0)
            lstItiran->setColumnWidth(c, w);
    }
}

void frmItiran::storeColumnWidths() {
    for (int c = 0; c < 4; ++c)
        saveDataSetting(QStringLiteral("ItiranListWidthPixel") + QString::number(c),
                        QString::number(lstItiran->columnWidth(c)));
}

bool frmItiran::eventFilter(QObject* watched, QEvent* event) {
    // A release of any button except the right one, over the month label or the year label, opens
    // the calendar.
    if ((watched == lblMonth[0] || watched == lblMonth[2]) && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() != Qt::RightButton) {
        // The month and year open the calendar; a closed one opens at the page's month.
        frmCal* cal = frmCal::instance();
        if (cal && cal->isVisible()) {
            cal->raise();
        } else if (listWindowHooks().openCalendar) {
            listWindowHooks().openCalendar(page->RefDate);
        } else if (cal) {
            cal->show();
            cal->raise();
        }
        // Consumed, so the label handles no further part of the click.
        return true;
    }
    if (watched == txtKensaku &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonDblClick)) {
        // Queued so that selectAll runs after the line edit finishes its own focus or click
        // handling, which would otherwise move the cursor and undo the selection. The event is not
        // consumed.
        QMetaObject::invokeMethod(txtKensaku, &QLineEdit::selectAll, Qt::QueuedConnection);
    }
    // Keys from the table or the notebook page go through keyPressEvent. Only the keys it accepts
    // are consumed; the rest reach the widget as usual.
    if (event->type() == QEvent::KeyPress && (watched == lstItiran || watched == page)) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        return event->isAccepted();
    }
    return QWidget::eventFilter(watched, event);
}

void frmItiran::keyPressEvent(QKeyEvent* event) {
    // A key counts as handled unless a branch below ignores it. Only Shift, Ctrl and Alt count as
    // modifiers.
    event->accept();
    const auto mods = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // In notebook mode every key except Esc goes to notebookKey, and the list keys below do not
    // apply.
    if (SelectMode == 1) {
        if (notebookKey(event))
            return;
        event->ignore();
        return;
    }
    // F5 with any of the three modifiers reloads the list.
    if (event->key() == Qt::Key_F5 && mods) {
        refreshList();
        return;
    }
    if (event->key() == Qt::Key_C && mods == Qt::ControlModifier) {
        copySelected();
        return;
    }
    if (event->key() == Qt::Key_Space) {
        editSelected();
        return;
    }
    event->ignore();
}

void frmItiran::closeEvent(QCloseEvent* event) {
    // Closing is refused while an entry is being dragged or the page is being built.
    if (page->DragEntry || page->building()) {
        event->ignore();
        return;
    }
    // Position and size are stored only for a normal window, so maximized geometry never
    // overwrites them.
    if (windowState() == Qt::WindowNoState) {
        SaveFormPosition(*this);
        saveDataSetting(QStringLiteral("frmItiran_width"), QString::number(width()));
        saveDataSetting(QStringLiteral("frmItiran_height"), QString::number(height()));
    }
    if (SelectMode == 0)
        storeColumnWidths();
    saveDataSetting(QStringLiteral("frmItiran_SelectMode"), QString::number(SelectMode));
    saveDataSetting(QStringLiteral("frmItiran_LastIndex"), QString::number(page->PeriodIndex));
    // The state is written as 2 or 0 and left alone when minimized. After the close is accepted,
    // WA_DeleteOnClose deletes the window.
    if (!(windowState() & Qt::WindowMinimized))
        saveDataSetting(QStringLiteral("State"),
                        windowState() & Qt::WindowMaximized ? QStringLiteral("2") : QStringLiteral("0"));
    quickWrite->hide();
    gItiranOpen = false;
    event->accept();
}

void frmItiran::refreshViews() {
    // Marks the list stale first. A hidden window does nothing more, and the next show rebuilds it
    // through selectMode.
    listBuilt = false;
    if (!isVisible())
        return;
    if (SelectMode == 0)
        refreshList();
    else if (notebookBuilt)
        page->RebuildPage();
}

void frmItiran::RefreshOthers() {
    // Nothing is refreshed while gSaving is set.
    if (gSaving)
        return;
    if (gCalendarOpen)
        if (frmCal* cal = frmCal::instance())
            cal->MAKECALENDER(Redraw::All);
    if (writeWindowHooks().refreshMemo)
        writeWindowHooks().refreshMemo();
}

} // namespace rupa
