// frmWriteNew: building the window, its menus, keys and the save buttons.
// The list rows, the preview and the record fields are in write_window_list.cpp.
#include "schedule/write_window.h"

#include "schedule/day_menu.h"

#include "app/colors.h"
#include "app/form_position_window.h"
#include "app/globals.h"
#include "app/ini_file.h"
#include "app/settings_store.h"
#include "app/vb.h"
#include "calendar/calendar_window.h"
#include "data/data_set.h"
#include "data/kikan.h"
#include "platform/message_box.h"
#include "schedule/editor_texts.h"
#include "schedule/icon_picker.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

namespace rupa {

namespace {

// The only editor window. As a QPointer it reads null after WA_DeleteOnClose deletes a closed
// window, and open() then builds a new one.
QPointer<frmWriteNew> gWriteWindow;

// Geometry of the window in pixels: the basic panel, and the detail panel beside it.
constexpr int kBasicWidth = 640;
constexpr int kDetailWidth = 280;
// The height is the same with or without the detail panel; setDetail changes only the width.
constexpr int kContentHeight = 372;

// The numbers of the default-period menu items, in menu order.
constexpr int kDefaultKikanNumbers[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 15, 22, 29, 110, 120, 130};

// The menu item number that shows a default period.
int defaultKikanItem(int value) {
    // Leaves most values unchanged but lifts 11, 21 and 31 into the hundreds: 11 gives 110 and 21
    // gives 120, while 1 stays 1 because value - 1 is zero. chooseDefaultKikan undoes this by
    // subtracting 99.
    return (value - 1) % 10 == 0 && value - 1 != 0 ? value + 99 : value;
}

} // namespace

// One shared set of hooks, empty until they are set; every caller in this file checks a hook
// before calling it.
WriteWindowHooks& writeWindowHooks() {
    static WriteWindowHooks hooks;
    return hooks;
}

frmWriteNew* frmWriteNew::instance() {
    return gWriteWindow;
}

frmWriteNew* frmWriteNew::open() {
    // Reuses the live window, so repeated calls show the same window until it is closed.
    if (!gWriteWindow)
        gWriteWindow = new frmWriteNew;
    return gWriteWindow;
}

frmWriteNew::frmWriteNew(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmWriteNew"));
    // Closing deletes the window, which clears gWriteWindow.
    setAttribute(Qt::WA_DeleteOnClose);
    // The order matters: buildMenus connects to buttons that build creates, nameControlsForReaders
    // needs the detail panel's controls, and loadLists fills in the colour menu items that
    // buildMenus created.
    build();
    buildMenus();
    buildDetail();
    nameControlsForReaders();
    loadLists();
    // The detail panel opens only when the stored setting is exactly "1".
    showDetail_ = dataSetting(QStringLiteral("frmWriteSyousai"), QStringLiteral("0")) == QLatin1String("1");
    setDetail(showDetail_);
    LoadFormPosition(*this);
    // Only the widgets that exist at this point get the filter from this loop.
    for (QWidget* w : findChildren<QWidget*>())
        w->installEventFilter(this);
}

frmWriteNew::~frmWriteNew() = default;

void frmWriteNew::build() {
    menuBar = new QMenuBar(this);
    const int top = 24; // below the menu bar
    // At least 22 pixels tall, so it fills the band above top.
    menuBar->setGeometry(0, 0, kBasicWidth + kDetailWidth, std::max(menuBar->sizeHint().height(), top - 2));
    buildDayChoice(top);
    buildKindChoice(top);
    buildScheduleList(top);
    const int x = 350; // the right-hand column
    buildEntryFields(top, x);
    buildListButtons(top, x);
    buildClosingButtons(top, x);
}

// The day preview, the previous and next day buttons and the data file choice.
void frmWriteNew::buildDayChoice(int top) {
    picPreView = new QLabel(this);
    picPreView->setObjectName(QStringLiteral("picPreView"));
    picPreView->setGeometry(8, top + 6, 76, 64);
    picPreView->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    for (int i = 0; i < 2; ++i) {
        ChangeDay[i] = new QPushButton(i == 0 ? QStringLiteral("<") : QStringLiteral(">"), this);
        ChangeDay[i]->setObjectName(QStringLiteral("ChangeDay%1").arg(i));
        ChangeDay[i]->setGeometry(8 + i * 39, top + 74, 37, 22);
        connect(ChangeDay[i], &QPushButton::clicked, this, [this, i] {
            const int step = i == 0 ? -1 : 1;
            // Start and end move together by one day; the kind stays the same and the selection
            // starts again at row 0.
            ed_.LoadDay(ed_.StartDay.addDays(step), ed_.EndDay.addDays(step), ed_.KindIndex, 0, ed_.DataFile);
            // The calendar's cut-out of the new day, where the calendar shows it.
            dayPicture_ = calendarDayPicture(ed_.StartDay);
            showEditor();
        });
    }
    lstSelectDataType = new QComboBox(this);
    lstSelectDataType->setObjectName(QStringLiteral("lstSelectDataType"));
    lstSelectDataType->setGeometry(8, top + 100, 76, 24);
    // currentIndexChanged also fires when code sets the index, so SETUP raises settingUp_ while it
    // does so; the box's index i stands for OneClass(i + 1).
    connect(lstSelectDataType, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (settingUp_ || index < 0 || !ed_.StartDay.isValid())
            return;
        // A null class leaves the editor on its current file.
        if (DATACLASS* file = gSchedules.OneClass(index + 1)) {
            ed_.LoadDay(ed_.StartDay, ed_.EndDay, ed_.KindIndex, 0, file);
            showEditor();
        }
    });
}

// The kinds of schedule: a radio button each and the same as a list.
void frmWriteNew::buildKindChoice(int top) {
    for (int i = 0; i < kKindCount; ++i) {
        opSelect[i] = new QRadioButton(this);
        opSelect[i]->setObjectName(QStringLiteral("opSelect%1").arg(i));
        opSelect[i]->setGeometry(92, top + 4 + i * 21, 250, 21);
        // chooseKind may keep the previous kind; showEditor then puts the controls back to what
        // ed_ holds.
        connect(opSelect[i], &QRadioButton::clicked, this, [this, i] {
            if (loading_)
                return;
            ed_.chooseKind(i);
            showEditor(); // a refused choice shows the kind that stays chosen
        });
    }
    cmbSelectType = new QComboBox(this);
    cmbSelectType->setObjectName(QStringLiteral("cmbSelectType"));
    cmbSelectType->setGeometry(92, top + 154, 250, 24);
    for (int i = 0; i < kKindCount; ++i)
        cmbSelectType->addItem(QString());
    // activated fires only on a user choice, so updateKindControls setting the index does not lead
    // back here.
    connect(cmbSelectType, &QComboBox::activated, this, [this](int i) {
        if (loading_)
            return;
        ed_.chooseKind(i);
        showEditor();
    });
}

// The rows of the day's schedules and their scroll bar.
void frmWriteNew::buildScheduleList(int top) {
    picList = new QWidget(this);
    picList->setObjectName(QStringLiteral("picList"));
    picList->setGeometry(8, top + 184, 334, 150);
    picList->setAutoFillBackground(true);
    picList->setBackgroundRole(QPalette::Base);
    picList->setContextMenuPolicy(Qt::NoContextMenu);
    vsbList = new QScrollBar(Qt::Vertical, picList);
    vsbList->setObjectName(QStringLiteral("vsbList"));
    vsbList->setGeometry(picList->width() - 16, 0, 16, picList->height());
    vsbList->hide();
    connect(vsbList, &QScrollBar::valueChanged, this, [this] { layoutRows(); });
}

// The chosen schedule's text, colour, mark, icon, time span and list background.
void frmWriteNew::buildEntryFields(int top, int x) {
    const EditorTexts& t = editorTexts();
    txtWrite = new QPlainTextEdit(this);
    txtWrite->setObjectName(QStringLiteral("txtWrite"));
    txtWrite->setGeometry(x, top + 6, 282, 76);
    connect(txtWrite, &QPlainTextEdit::textChanged, this, [this] {
        if (loading_)
            return;
        QString text = txtWrite->toPlainText();
        // Stored with CR LF line ends, because the box gives plain line feeds.
        text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        ed_.setNaiyou(text);
        // SelIndex counts rows from 1; at 0 the cast wraps to the largest size_t, so the bound
        // check skips the row update.
        const size_t row = size_t(ed_.SelIndex - 1);
        if (row < lblSchList.size())
            lblSchList[row]->setText(QStringLiteral("    ") + text);
        if (!text.isEmpty())
            DrawPreview();
    });
    cmbColor = new QComboBox(this);
    cmbColor->setObjectName(QStringLiteral("cmbColor"));
    cmbColor->setGeometry(x, top + 88, 86, 24);
    connect(cmbColor, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!loading_) {
            ed_.setColor(i);
            // The row colours and the preview both depend on the chosen colour, so both are
            // redrawn.
            colourRows();
            DrawPreview();
        }
    });
    cmbChr = new QComboBox(this);
    cmbChr->setObjectName(QStringLiteral("cmbChr"));
    cmbChr->setEditable(true);
    cmbChr->setGeometry(x + 90, top + 88, 58, 24);
    connect(cmbChr, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (!loading_) {
            ed_.setMark(text);
            DrawPreview();
        }
    });
    imgIcon = new QLabel(this);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->setGeometry(x + 156, top + 90, 20, 20);
    imgIcon->setAlignment(Qt::AlignCenter);
    cmdChgIcon = new QPushButton(t.changeIcon, this);
    cmdChgIcon->setObjectName(QStringLiteral("cmdChgIcon"));
    cmdChgIcon->setGeometry(x + 180, top + 88, 60, 24);
    connect(cmdChgIcon, &QPushButton::clicked, this, [this] { changeIcon(); });
    cmbWhen = new QComboBox(this);
    cmbWhen->setObjectName(QStringLiteral("cmbWhen"));
    cmbWhen->setGeometry(x, top + 118, 282, 24);
    connect(cmbWhen, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!loading_)
            ed_.setKikanItem(i);
    });
    chkHaikeiTyakusyoku = new QCheckBox(t.listBackground, this);
    chkHaikeiTyakusyoku->setObjectName(QStringLiteral("chkHaikeiTyakusyoku"));
    chkHaikeiTyakusyoku->setGeometry(x, top + 148, 282, 22);
    connect(chkHaikeiTyakusyoku, &QCheckBox::toggled, this, [this](bool on) {
        if (!loading_) {
            ed_.setListBackground(on);
            colourRows();
        }
    });
}

// Adding, removing and the detail switch.
void frmWriteNew::buildListButtons(int top, int x) {
    const EditorTexts& t = editorTexts();
    cmdTuika = new QPushButton(t.add, this);
    cmdTuika->setObjectName(QStringLiteral("cmdTuika"));
    cmdTuika->setGeometry(x, top + 178, 90, 26);
    connect(cmdTuika, &QPushButton::clicked, this, [this] {
        // When Add returns false, the screen is left as it is.
        if (ed_.Add()) {
            afterListChange();
            txtWrite->setFocus();
        }
    });
    cmdTorikesi = new QPushButton(t.remove, this);
    cmdTorikesi->setObjectName(QStringLiteral("cmdTorikesi"));
    cmdTorikesi->setGeometry(x + 96, top + 178, 90, 26);
    connect(cmdTorikesi, &QPushButton::clicked, this, [this] {
        if (ed_.Delete())
            afterListChange();
    });
    cmdSyousai = new QPushButton(this);
    cmdSyousai->setObjectName(QStringLiteral("cmdSyousai"));
    cmdSyousai->setGeometry(x + 192, top + 178, 90, 26);
    connect(cmdSyousai, &QPushButton::clicked, this, [this] { setDetail(!showDetail_); });
}

// OK, cancel and store, the list and help.
void frmWriteNew::buildClosingButtons(int top, int x) {
    const EditorTexts& t = editorTexts();
    // Index 0 is OK, 1 is cancel and 2 is store; save closes the window only for 0.
    const QString okTexts[] = {t.ok, t.cancel, t.store};
    const QRect okPlaces[] = {
        {x, top + 214, 282, 30}, {x, top + 250, 138, 26}, {x + 144, top + 250, 138, 26}};
    for (int i = 0; i < 3; ++i) {
        cmdOk[i] = new QPushButton(okTexts[i], this);
        cmdOk[i]->setObjectName(QStringLiteral("cmdOk%1").arg(i));
        cmdOk[i]->setGeometry(okPlaces[i]);
        // Cancel only closes the window; closeEvent drops whatever is unsaved.
        connect(cmdOk[i], &QPushButton::clicked, this, [this, i] {
            if (i == 1)
                close();
            else
                save(i);
        });
    }
    cmdItiran = new QPushButton(t.list, this);
    cmdItiran->setObjectName(QStringLiteral("cmdItiran"));
    cmdItiran->setGeometry(x, top + 308, 138, 26);
    connect(cmdItiran, &QPushButton::clicked, this, [] {
        if (writeWindowHooks().showList)
            writeWindowHooks().showList();
    });
    cmdHelp = new QPushButton(t.help, this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    cmdHelp->setGeometry(x + 144, top + 308, 138, 26);
    connect(cmdHelp, &QPushButton::clicked, this, [] {
        if (writeWindowHooks().help)
            writeWindowHooks().help();
    });
}

void frmWriteNew::buildMenus() {
    const EditorTexts& t = editorTexts();
    mnuSettei = menuBar->addMenu(t.menuSettings);
    mnuSetDefaultKikan = mnuSettei->addMenu(t.menuDefaultKikan);
    // Each item carries its number as data, which loadLists and chooseDefaultKikan compare against
    // when checking items.
    for (int i = 0; i < int(std::size(kDefaultKikanNumbers)); ++i) {
        QAction* a = mnuSetDefaultKikan->addAction(t.defaultKikanItems[i]);
        a->setCheckable(true);
        const int number = kDefaultKikanNumbers[i];
        a->setData(number);
        connect(a, &QAction::triggered, this, [this, number] { chooseDefaultKikan(number); });
        mnuDefaultKikanItems.push_back(a);
    }
    mnuColorMother = mnuSettei->addMenu(t.menuColorNames);
    // Eight colour names; loadLists supplies their texts and renameColor changes them.
    for (int i = 0; i < 8; ++i) {
        mnuColor[i] = mnuColorMother->addAction(QString());
        connect(mnuColor[i], &QAction::triggered, this, [this, i] { renameColor(i); });
    }
    mnuChangeDefaulTimeAction = mnuSettei->addAction(t.menuDefaultTimeAction);
    connect(mnuChangeDefaulTimeAction, &QAction::triggered, this, [this] { changeDefaultTimeAction(); });
    menuBar->setFixedHeight(menuBar->sizeHint().height());

    // Never added to the menu bar; it pops up on a right click in the list, and its Ctrl+U and
    // Ctrl+D reach the window through handleKey.
    mnuHide = new QMenu(t.menuEdit, this);
    mnuTuika = mnuHide->addAction(t.menuAdd);
    // The menu items click the buttons, so the menu and the buttons take the same path.
    connect(mnuTuika, &QAction::triggered, cmdTuika, &QPushButton::click);
    mnuTorikesi = mnuHide->addAction(t.menuDelete);
    connect(mnuTorikesi, &QAction::triggered, cmdTorikesi, &QPushButton::click);
    mnuUp = mnuHide->addAction(t.menuUp);
    mnuUp->setShortcut(QKeySequence(QStringLiteral("Ctrl+U")));
    // Redraws unconditionally after moving the row.
    connect(mnuUp, &QAction::triggered, this, [this] {
        ed_.Up();
        afterListChange();
    });
    mnuDown = mnuHide->addAction(t.menuDown);
    mnuDown->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    connect(mnuDown, &QAction::triggered, this, [this] {
        ed_.Down();
        afterListChange();
    });
    mnuMakeFromClip = mnuHide->addAction(t.menuFromClip);
    connect(mnuMakeFromClip, &QAction::triggered, this, [this] { fromClipboard(); });
}

void frmWriteNew::buildDetail() {
    const EditorTexts& t = editorTexts();
    panelDetail = new QWidget(this);
    panelDetail->setObjectName(QStringLiteral("panelDetail"));
    // Sits to the right of the basic panel at x 640 and measures 272 by 348 pixels.
    panelDetail->setGeometry(kBasicWidth, 24, kDetailWidth - 8, kContentHeight - 24);
    txtMemo = new QPlainTextEdit(panelDetail);
    txtMemo->setObjectName(QStringLiteral("txtMemo"));
    txtMemo->setGeometry(0, 6, 270, 76);
    connect(txtMemo, &QPlainTextEdit::textChanged, this, [this] {
        if (!loading_) {
            QString text = txtMemo->toPlainText();
            // Uses the same CR LF conversion as the schedule text.
            text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
            ed_.setMemo(text);
        }
    });
    chkChangeDayColor = new QCheckBox(t.changeDayColor, panelDetail);
    chkChangeDayColor->setObjectName(QStringLiteral("chkChangeDayColor"));
    chkChangeDayColor->setGeometry(0, 88, 270, 22);
    connect(chkChangeDayColor, &QCheckBox::toggled, this, [this](bool on) {
        if (!loading_) {
            ed_.setChangeDayColor(on);
            DrawPreview();
        }
    });
    lblFurikae = new QLabel(t.furikaeLabel, panelDetail);
    lblFurikae->setGeometry(0, 114, 120, 24);
    cmbFurikae = new QComboBox(panelDetail);
    cmbFurikae->setObjectName(QStringLiteral("cmbFurikae"));
    cmbFurikae->setGeometry(122, 114, 148, 24);
    cmbFurikae->addItems(t.furikae);
    connect(cmbFurikae, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!loading_)
            ed_.setFurikae(i);
    });

    // The time settings: shown with the record's times, worked by their own panel logic.
    const QStringList names = {t.timeSetting, QStringLiteral("終了時刻設定")};
    for (int k = 0; k < 2; ++k) {
        chkUseTimeYotei[k] = new QCheckBox(names[k], panelDetail);
        chkUseTimeYotei[k]->setObjectName(QStringLiteral("chkUseTimeYotei%1").arg(k));
        // The two check boxes sit side by side, the start at x 0 and the end at x 136.
        chkUseTimeYotei[k]->setGeometry(k * 136, 146, 134, 22);
    }
    buildTimeBar();
    for (int k = 0; k < 2; ++k) {
        // The start time controls are at y 208 and the end time controls at 270, each with its
        // action text 28 pixels below.
        const int y = 208 + k * 62;
        cmbHour[k] = new QComboBox(panelDetail);
        cmbHour[k]->setObjectName(QStringLiteral("cmbHour%1").arg(k));
        cmbHour[k]->setEditable(true);
        cmbHour[k]->setGeometry(0, y, 56, 24);
        for (int h = 0; h < 24; ++h)
            cmbHour[k]->addItem(QString::number(h));
        // Starts at 6, matching kDefaultTimeMinutes.
        cmbHour[k]->setCurrentText(QStringLiteral("6"));
        auto* colon = new QLabel(QStringLiteral("時"), panelDetail);
        colon->setGeometry(58, y, 18, 24);
        cmbMinute[k] = new QComboBox(panelDetail);
        cmbMinute[k]->setObjectName(QStringLiteral("cmbMinute%1").arg(k));
        cmbMinute[k]->setEditable(true);
        cmbMinute[k]->setGeometry(78, y, 56, 24);
        // Only every fifth minute is listed, but the box is editable, so any minute can be typed.
        for (int m = 0; m < 60; m += 5)
            cmbMinute[k]->addItem(QString::number(m));
        cmbMinute[k]->setCurrentText(QStringLiteral("0"));
        auto* minute = new QLabel(QStringLiteral("分"), panelDetail);
        minute->setGeometry(136, y, 18, 24);
        cmdSetTimerDo[k] = new QPushButton(QStringLiteral("設定"), panelDetail);
        cmdSetTimerDo[k]->setObjectName(QStringLiteral("cmdSetTimerDo%1").arg(k));
        cmdSetTimerDo[k]->setGeometry(200, y, 70, 24);
        txtExpTimeYotei[k] = new QLineEdit(panelDetail);
        txtExpTimeYotei[k]->setObjectName(QStringLiteral("txtExpTimeYotei%1").arg(k));
        txtExpTimeYotei[k]->setReadOnly(true);
        txtExpTimeYotei[k]->setGeometry(0, y + 28, 270, 24);
    }
    // Connected only after every time control exists.
    wireTimePanel();
}

void frmWriteNew::nameControlsForReaders() {
    const EditorTexts& t = editorTexts();
    const std::pair<QWidget*, QString> names[] = {
        {picPreView, QStringLiteral("選んだ日の見本")},
        {ChangeDay[0], QStringLiteral("前の日")},
        {ChangeDay[1], QStringLiteral("次の日")},
        {lstSelectDataType, QStringLiteral("書き込むデータ")},
        {cmbSelectType, QStringLiteral("予定の種類")},
        {picList, QStringLiteral("その日の予定")},
        {vsbList, QStringLiteral("予定の一覧のスクロール")},
        {txtWrite, QStringLiteral("予定の内容")},
        {cmbColor, QStringLiteral("色")},
        {cmbChr, QStringLiteral("マーク")},
        {imgIcon, QStringLiteral("アイコン")},
        {cmdChgIcon, QStringLiteral("アイコンの変更")},
        {cmbWhen, QStringLiteral("メモに出す期間")},
        {txtMemo, QStringLiteral("メモ")},
        {cmbFurikae, t.furikaeLabel},
        {linTimeExp, QStringLiteral("時間")},
    };
    for (const auto& [widget, name] : names)
        widget->setAccessibleName(name);
    menuBar->setAccessibleName(QStringLiteral("メニューバー"));
    // The typing field of the editable mark box gets the same name as the box itself.
    cmbChr->lineEdit()->setAccessibleName(cmbChr->accessibleName());
    const QString ends[] = {QStringLiteral("開始時刻"), QStringLiteral("終了時刻")};
    for (int k = 0; k < 2; ++k) {
        cmbHour[k]->setAccessibleName(ends[k] + QStringLiteral("の時"));
        cmbMinute[k]->setAccessibleName(ends[k] + QStringLiteral("の分"));
        // On Linux a combo box reads as its value; the typing field inside
        // an editable one carries what the box is for.
        cmbHour[k]->lineEdit()->setAccessibleName(cmbHour[k]->accessibleName());
        cmbMinute[k]->lineEdit()->setAccessibleName(cmbMinute[k]->accessibleName());
        cmdSetTimerDo[k]->setAccessibleName(ends[k] + QStringLiteral("の動作の設定"));
        txtExpTimeYotei[k]->setAccessibleName(ends[k] + QStringLiteral("の動作"));
        lblSenser[k]->setAccessibleName(ends[k] + QStringLiteral("のつまみ"));
    }
}

void frmWriteNew::loadLists() {
    const QStringList colors = colorNames();
    cmbColor->addItems(colors);
    for (int i = 0; i < 8; ++i)
        mnuColor[i]->setText(colors[i]);
    cmbChr->addItems(markChoices());
    cmbWhen->addItems(kikanChoices());
    // The long choices need room beyond their box.
    cmbWhen->view()->setMinimumWidth(cmbWhen->width() * 2 / 1 > 300 ? 300 : cmbWhen->width() * 2);
    // cmbColor at 86 pixels gets a list 172 pixels wide.
    cmbColor->view()->setMinimumWidth(cmbColor->width() * 2);
    // Checks the item whose number matches the current default, so a default of 11 checks item
    // 110.
    const int item = defaultKikanItem(gDefaultKikan);
    for (QAction* a : mnuDefaultKikanItems)
        a->setChecked(a->data().toInt() == item);
    lstSelectDataType->addItems(gSchedules.ContainSymbolName);
}

void frmWriteNew::setDetail(bool shown) {
    const EditorTexts& t = editorTexts();
    showDetail_ = shown;
    cmdSyousai->setText(shown ? t.detailOpen : t.detailClosed);
    panelDetail->setVisible(shown);
    // Every detail child follows the panel's state; enableTimeControls then sets the time
    // controls' own states.
    for (QWidget* w : panelDetail->findChildren<QWidget*>())
        w->setEnabled(shown);
    if (shown)
        enableTimeControls();
    // 920 pixels wide with the panel and 640 without it.
    setFixedSize(shown ? kBasicWidth + kDetailWidth : kBasicWidth, kContentHeight);
    menuBar->setFixedWidth(width());
}

void frmWriteNew::chooseDefaultKikan(int number) {
    // 110, 120 and 130 go back to 11, 21 and 31; lower numbers are stored as they are.
    gDefaultKikan = number >= 100 ? number - 99 : number;
    for (QAction* a : mnuDefaultKikanItems)
        a->setChecked(a->data().toInt() == number);
    saveDataSetting(QStringLiteral("DefaultKikan2"), QString::number(gDefaultKikan));
}

void frmWriteNew::renameColor(int index) {
    const QString current = cmbColor->itemText(index);
    const auto answer = platform::InputBox(editorTexts().colorNamePrompt.arg(current));
    // A cancelled or empty answer keeps the old name.
    if (!answer || answer->isEmpty())
        return;
    saveDataSetting(QStringLiteral("Color") + Str(index), *answer);
    mnuColor[index]->setText(*answer);
    // loading_ is raised around the item rename so that the colour handlers treat it as display
    // only, and it is restored to its earlier value rather than cleared.
    const bool was = loading_;
    loading_ = true;
    cmbColor->setItemText(index, *answer);
    loading_ = was;
}

frmSelectIcon* frmWriteNew::iconPicker() {
    // Created once, parented to the window, and reused after that.
    if (!picker_)
        picker_ = new frmSelectIcon(this);
    return picker_;
}

void frmWriteNew::changeIcon() {
    frmSelectIcon* picker = iconPicker();
    picker->move(cmdChgIcon->mapToGlobal(QPoint(0, cmdChgIcon->height())));
    // A negative result means no icon was picked.
    const int result = picker->SelectIcon();
    if (result < 0)
        return;
    ed_.applyIconPick(result);
    const IconRef icon = iconOf(ed_.selected(), ed_.KindIndex);
    imgIcon->setPixmap(iconPicture(icon));
    const size_t row = size_t(ed_.SelIndex - 1);
    // The same 1-based row check as for the text, so with no selection only the large icon
    // changes.
    if (row < imgSchList.size())
        imgSchList[row]->setPixmap(iconPicture(icon));
    // Takes the focus back from the picker.
    activateWindow();
}

void frmWriteNew::fromClipboard() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    const bool hasText = data && data->hasText();
    // With no text on the clipboard, an empty string and false are passed, and ed_ decides what to
    // do.
    ed_.FromClipboard(hasText ? data->text() : QString(), hasText);
    afterListChange();
}

void frmWriteNew::AddLast() {
    ed_.AddLast();
    afterListChange();
    if (isVisible())
        txtWrite->setFocus();
}

void frmWriteNew::SETUP(const QDate& start, const QDate& end, int kind, int row, DATACLASS* file,
                        const QPixmap& dayPicture) {
    if (ReadIniValue(QStringLiteral("Setting"), QStringLiteral("DefIMEOn"), QStringLiteral("False")) ==
        QLatin1String("True")) {
        // The platform's input method follows the focus on its own; nothing to switch here.
    }
    // Raised so that the data-file box's handler ignores this selection; LoadDay below loads the
    // file instead.
    settingUp_ = true;
    if (file) {
        const int i = gSchedules.ContainFileName.indexOf(file->Filename);
        // A file that is not in the list leaves the box on its current row.
        if (i >= 0)
            lstSelectDataType->setCurrentIndex(i);
    }
    settingUp_ = false;
    // A day picture is kept only while the calendar is open.
    dayPicture_ = gCalendarOpen ? dayPicture : QPixmap();
    LoadWeekColors();
    ed_.LoadDay(start, end, kind, row, file);
    showEditor();
    show();
    raise();
    activateWindow();
    txtWrite->setFocus();
}

void frmWriteNew::updateKindControls() {
    // Held while the controls are set so that their change handlers do not write back into ed_.
    loading_ = true;
    const auto captions = ed_.optionCaptions();
    const auto items = ed_.comboItems();
    for (int i = 0; i < kKindCount; ++i) {
        opSelect[i]->setText(captions[i]);
        opSelect[i]->setEnabled(ed_.optionEnabled(i));
        cmbSelectType->setItemText(i, items[i]);
    }
    // KindIndex indexes both the radio buttons and the combo items.
    opSelect[ed_.KindIndex]->setChecked(true);
    cmbSelectType->setCurrentIndex(ed_.KindIndex);
    setWindowTitle(ed_.title());
    loading_ = false;
}

void frmWriteNew::showEditor() {
    updateKindControls();
    DrawList();
    ShowRecord();
    DrawPreview();
}

// Does the same as showEditor but leaves the kind controls and the title as they are.
void frmWriteNew::afterListChange() {
    DrawList();
    ShowRecord();
    DrawPreview();
}

SaveOutcome frmWriteNew::save(int button) {
    // Moves the time panel's values into the selected record first, so the save includes them.
    applyTimesToSelected();
    const SaveOutcome outcome = ed_.SaveKindList();
    // Redrawn whatever the outcome, so a refused save shows the state that ed_ kept.
    showEditor();
    // The other views are refreshed after a save or a failed write, but not after any other
    // outcome.
    if (outcome == SaveOutcome::Saved || outcome == SaveOutcome::WriteFailed)
        RefreshViews();
    if (outcome == SaveOutcome::Saved && button == 0)
        close();
    return outcome;
}

void frmWriteNew::RefreshViews() {
    // Does nothing while gSaving is nonzero.
    if (gSaving != 0)
        return;
    if (gCalendarOpen)
        if (frmCal* cal = frmCal::instance())
            cal->MAKECALENDER(Redraw::All);
    if (writeWindowHooks().refreshMemo)
        writeWindowHooks().refreshMemo();
    if (gItiranOpen && writeWindowHooks().refreshList)
        writeWindowHooks().refreshList();
}

bool frmWriteNew::handleKey(QKeyEvent* e) {
    // Only Shift, Ctrl and Alt count, so keypad Enter, which carries the keypad modifier, works
    // the same as Return.
    const Qt::KeyboardModifiers mods =
        e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (enter && mods == Qt::ControlModifier) {
        save(0); // the line feed of Ctrl+Enter never reaches the text
        return true;
    }
    if (e->key() == Qt::Key_V && mods == (Qt::ShiftModifier | Qt::ControlModifier)) {
        fromClipboard(); // and no paste into the text box
        return true;
    }
    // Escape with any modifier is passed on.
    if (e->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        close();
        return true;
    }
    if (mods == Qt::ControlModifier && (e->key() == Qt::Key_U || e->key() == Qt::Key_D)) {
        (e->key() == Qt::Key_U ? mnuUp : mnuDown)->trigger();
        return true;
    }
    return false;
}

bool frmWriteNew::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Accepting the override makes Qt deliver these keys as key presses instead of shortcuts,
        // and the press then comes back through this filter; for a plain Ctrl+V, handleKey
        // declines and the text box pastes as usual.
        if (event->type() == QEvent::ShortcutOverride) {
            // Claim the window's own keys before the text boxes use them.
            const bool ctrl = key->modifiers() & Qt::ControlModifier;
            if (ctrl && (key->key() == Qt::Key_U || key->key() == Qt::Key_D || key->key() == Qt::Key_V)) {
                event->accept();
                return true;
            }
            return false;
        }
        if (handleKey(key))
            return true;
    }
    // Rows are 1-based in ed_. Any button press on a row or its icon is consumed: the left button
    // selects the row and the right button opens the edit menu.
    for (size_t n = 0; n < lblSchList.size(); ++n) {
        if ((watched == lblSchList[n] || watched == imgSchList[n]) &&
            event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                ed_.SelectRow(int(n) + 1);
                colourRows();
                ShowRecord();
                scrollRowIntoView(int(n) + 1);
            } else if (mouse->button() == Qt::RightButton) {
                mnuHide->popup(mouse->globalPosition().toPoint());
            }
            return true;
        }
    }
    // A right click on the empty part of the list opens the same menu.
    if (watched == picList && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        mnuHide->popup(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmWriteNew::closeEvent(QCloseEvent* event) {
    // Unsaved changes are dropped, then the window position and the detail panel's state are
    // stored for next time.
    ed_.abandonUnsaved();
    SaveFormPosition(*this);
    saveDataSetting(QStringLiteral("frmWriteSyousai"),
                    showDetail_ ? QStringLiteral("1") : QStringLiteral("0"));
    QWidget::closeEvent(event);
}

} // namespace rupa
