/*
 * Implements the errand editor window and the free helpers that it shares with the other errand
 * windows. open() keeps a single editor in a QPointer. build and buildMenus create the widgets and
 * wire the buttons, menus and keys to commands that change the ErrandEditorModel. After each
 * change a command calls selectErrand or refreshList, which lays out the ErrandListView again and
 * refills the text box. Texts are kept with CRLF in the model and LF in the text box; filling_
 * stops textEdited from writing back while the box is being filled, and switching_ stops the combo
 * box from reloading during SETUP.
 */
#include "errands/errand_window.h"

#include "app/colors.h"
#include "app/colors_gui.h"
#include "app/form_position_window.h"
#include "app/globals.h"
#include "app/ini_file.h"
#include "app/paths.h"
#include "app/vb.h"
#include "errands/errand_colors_window.h"
#include "memo/memo_window.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "schedule/icon_picker.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>

namespace rupa {

namespace {

// The single editor; with WA_DeleteOnClose this pointer becomes null when the window closes, and
// open() then builds a new one.
QPointer<frmYoukenWrite> gYoukenWrite;

// The model keeps CRLF and the text box LF: "a\r\nb" is shown as "a\nb", and textEdited turns it
// back.
QString shownText(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t;
}

// Both the label roles (WindowText, Window) and the editor roles (Text, Base) are set, so any
// widget takes the colours; autofill makes the background actually paint.
void paint(QWidget* w, const QColor& fore, const QColor& back) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, fore);
    p.setColor(QPalette::Text, fore);
    p.setColor(QPalette::Window, back);
    p.setColor(QPalette::Base, back);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace

// A function-local static: one hook set for the whole process, made on first use.
ErrandHooks& errandHooks() {
    static ErrandHooks hooks;
    return hooks;
}

// Icon 0, negative icons, an unset hook or a null picture all give the default picture; any other
// picture is stretched to size×size, ignoring its aspect ratio.
QPixmap errandIconPicture(int icon, int size) {
    QPixmap pm;
    if (icon >= 1 && errandHooks().iconPicture)
        pm = errandHooks().iconPicture(icon);
    if (pm.isNull())
        return defaultErrandPicture(size);
    return pm.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void refreshMemoIfVisible() {
    frmExp* memo = errandHooks().memo ? errandHooks().memo() : nullptr;
    if (memo && memo->isVisible())
        memo->EXPDENGON();
}

// A set hook replaces the dialog entirely. The result is packed as 0x00BBGGRR: choosing (255, 128,
// 0) gives 0x000080FF. Cancelling returns start unchanged.
qint32 chooseErrandColor(qint32 start, QWidget* parent) {
    if (errandHooks().chooseColor)
        return errandHooks().chooseColor(start);
    const QColor chosen = QColorDialog::getColor(colorFromStored(start), parent);
    if (!chosen.isValid())
        return start;
    return qint32(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16));
}

frmYoukenWrite* frmYoukenWrite::instance() {
    return gYoukenWrite;
}

frmYoukenWrite* frmYoukenWrite::open() {
    if (!gYoukenWrite)
        gYoukenWrite = new frmYoukenWrite;
    return gYoukenWrite;
}

frmYoukenWrite::frmYoukenWrite(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("frmYoukenWrite"));
    // Closing destroys the window rather than hiding it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("用件をお申しつけ下さい。"));
    if (!errandHooks().windowIcon.isNull())
        setWindowIcon(errandHooks().windowIcon);
    build();
    buildMenus();
    for (const auto& file : gErrands.colAllData)
        cmbSelectData->addItem(file->SymbolName);
    // Restores the saved window position after every widget exists.
    LoadFormPosition(*this);
}

frmYoukenWrite::~frmYoukenWrite() = default;

void frmYoukenWrite::build() {
    auto* root = new QVBoxLayout(this);
    menuBar = new QMenuBar(this);
    root->setMenuBar(menuBar);
    cmbSelectData = new QComboBox(this);
    root->addWidget(cmbSelectData);
    picContainer = new QScrollArea(this);
    picContainer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    picContainer->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Not resizable: the list view keeps the height that setErrands gives it, and the scroll area
    // scrolls over it.
    picContainer->setWidgetResizable(false);
    picContainer->setFixedSize(360, 180);
    picSch = new ErrandListView;
    picContainer->setWidget(picSch);
    // Catches presses on the viewport area that the list view does not cover, so a right click
    // there still opens the popup.
    picContainer->viewport()->installEventFilter(this);
    connect(picSch, &ErrandListView::rowPressed, this, &frmYoukenWrite::rowPressed);
    root->addWidget(picContainer);

    txtInput = new QPlainTextEdit(this);
    txtInput->setFixedHeight(80);
    txtInput->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The filter lets the editor's shortcuts run before the text box takes the keys.
    txtInput->installEventFilter(this);
    connect(txtInput, &QPlainTextEdit::textChanged, this, &frmYoukenWrite::textEdited);
    root->addWidget(txtInput);

    auto button = [this](const QString& caption) {
        auto* b = new QPushButton(caption, this);
        // No button reacts to a plain Enter; Ctrl+Enter is handled in handleKey.
        b->setAutoDefault(false);
        return b;
    };
    cmdMakeNew = button(QStringLiteral("新規用件"));
    cmdDelete = button(QStringLiteral("この用件の削除"));
    cmdChgIcon = button(QStringLiteral("アイコン変更"));
    cmdChgColor = button(QStringLiteral("色変更"));
    cmdTekiyou = button(QStringLiteral("用件登録"));
    Command1 = button(QStringLiteral("これでよし (Ctrl+Enter)"));
    cmdCamcel = button(QStringLiteral("もういい"));
    cmdHelp = button(QStringLiteral("ヘルプ"));
    auto* row1 = new QHBoxLayout;
    for (QPushButton* b : {cmdMakeNew, cmdDelete, cmdChgIcon, cmdChgColor})
        row1->addWidget(b);
    auto* row2 = new QHBoxLayout;
    for (QPushButton* b : {cmdTekiyou, Command1, cmdCamcel, cmdHelp})
        row2->addWidget(b);
    root->addLayout(row1);
    root->addLayout(row2);
    // The window takes its layout's size hint and cannot be resized.
    root->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdMakeNew, &QPushButton::clicked, this, [this] {
        // Appends after the last errand.
        insertErrand(model.count());
        txtInput->setFocus();
    });
    connect(cmdDelete, &QPushButton::clicked, this, [this] {
        if (!model.selected()) {
            platform::messageBox().beep();
            return;
        }
        deleteSelected();
    });
    connect(cmdChgIcon, &QPushButton::clicked, this, &frmYoukenWrite::changeIcon);
    connect(cmdChgColor, &QPushButton::clicked, this, &frmYoukenWrite::changeColor);
    connect(cmdTekiyou, &QPushButton::clicked, this, [this] { writeErrands(); });
    connect(Command1, &QPushButton::clicked, this, [this] {
        if (writeErrands())
            close();
    });
    connect(cmdCamcel, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdHelp, &QPushButton::clicked, this, [] {
        if (errandHooks().openHelp)
            errandHooks().openHelp(12);
    });
    // SETUP raises switching_ while it sets the index, so its own change is not loaded twice; i is
    // -1 when the box is cleared. The file is found by its shown name and opened with errand 1
    // selected.
    connect(cmbSelectData, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (switching_ || i < 0)
            return;
        loadFile(gErrands.OneClass(cmbSelectData->itemText(i)), 1);
    });
}

void frmYoukenWrite::buildMenus() {
    mnuSetti = menuBar->addMenu(QStringLiteral("ログ（履歴）"));
    mnuShowLog = mnuSetti->addAction(QStringLiteral("ログ（履歴）を見る"));
    mnuSetti->addSeparator();
    const std::array<QString, 3> logItems{QStringLiteral("必ずログに加える"),
                                          QStringLiteral("削除のたびに確認"),
                                          QStringLiteral("ログは使用しない")};
    for (int i = 0; i < 3; ++i) {
        mnuLog[size_t(i)] = mnuSetti->addAction(logItems[size_t(i)]);
        mnuLog[size_t(i)]->setCheckable(true);
        connect(mnuLog[size_t(i)], &QAction::triggered, this, [this, i] { setLogMode(i); });
    }
    // Menu items are in the reverse order of the stored mode: item 0 is mode 2 (always log) and
    // item 2 is mode 0 (no log). A mode outside 0..2 leaves no item checked.
    const int mode = errandLogMode();
    const int checked = 2 - mode;
    if (checked >= 0 && checked <= 2)
        mnuLog[size_t(checked)]->setChecked(true);
    connect(mnuShowLog, &QAction::triggered, this, &frmYoukenWrite::showLog);
    mnuSettei = menuBar->addMenu(QStringLiteral("設定"));
    mnuSetteiColor = mnuSettei->addAction(QStringLiteral("用件を貼り付けたときの色の設定"));
    connect(mnuSetteiColor, &QAction::triggered, this, [] { frmYoukenColorSet::open(); });

    mnuPopUp = new QMenu(this);
    mnuInsertBefore = mnuPopUp->addAction(QStringLiteral("この用件の前に挿入"));
    mnuAddFirst = mnuPopUp->addAction(QStringLiteral("リストの最初に追加"));
    mnuAddLast = mnuPopUp->addAction(QStringLiteral("リストの最後に追加"));
    mnuPopUp->addSeparator();
    mnuDelete = mnuPopUp->addAction(QStringLiteral("用件の削除"));
    mnuPopUp->addSeparator();
    mnuUp = mnuPopUp->addAction(QStringLiteral("この用件を一つ上に"));
    mnuDown = mnuPopUp->addAction(QStringLiteral("この用件を一つ下に"));
    mnuPopUp->addSeparator();
    mnuFromClip = mnuPopUp->addAction(QStringLiteral("クリップボードから用件を作製  Shift+Ctrl+V"));
    mnuCopy = mnuPopUp->addAction(QStringLiteral("用件をクリップボードにコピー  Shift+Ctrl+C"));
    connect(mnuInsertBefore, &QAction::triggered, this, [this] { insertErrand(model.SelYouken); });
    connect(mnuAddFirst, &QAction::triggered, this, [this] { insertErrand(0); });
    connect(mnuAddLast, &QAction::triggered, this, [this] { insertErrand(model.count()); });
    connect(mnuDelete, &QAction::triggered, this, &frmYoukenWrite::deleteSelected);
    connect(mnuUp, &QAction::triggered, this, [this] { moveSelected(-1); });
    connect(mnuDown, &QAction::triggered, this, [this] { moveSelected(1); });
    connect(mnuFromClip, &QAction::triggered, this, &frmYoukenWrite::fromClipboard);
    connect(mnuCopy, &QAction::triggered, this, &frmYoukenWrite::copyToClipboard);

    mnuSetColor = new QMenu(this);
    mnuForeColor = mnuSetColor->addAction(QStringLiteral("字の色を変更する"));
    mnuBackColor = mnuSetColor->addAction(QStringLiteral("背景の色を変更する"));
    connect(mnuForeColor, &QAction::triggered, this, [this] {
        // On cancel the chooser returns the current colour, so the errand is set to the colour it
        // already has.
        if (YoukenAttr* a = model.selected())
            setSelectedColor(false, chooseErrandColor(a->ForeColor, this));
    });
    connect(mnuBackColor, &QAction::triggered, this, [this] {
        if (YoukenAttr* a = model.selected())
            setSelectedColor(true, chooseErrandColor(a->BackColor, this));
    });
}

// The combo index comes from the file's SymbolName; loadFile below performs the actual load with
// the wanted index.
void frmYoukenWrite::SETUP(int index, DATACLASS* file) {
    if (!file)
        return;
    const int i = cmbSelectData->findText(file->SymbolName);
    switching_ = true;
    cmbSelectData->setCurrentIndex(i);
    switching_ = false;
    loadFile(file, index);
    show();
    raise();
    activateWindow();
}

void frmYoukenWrite::loadFile(DATACLASS* file, int index) {
    if (!file)
        return;
    // Editing widgets follow model.editable.
    model.load(file);
    for (QWidget* w : std::initializer_list<QWidget*>{txtInput, Command1, cmdMakeNew, cmdDelete})
        w->setEnabled(model.editable);
    // While gEnding is set, the list is not laid out and nothing is selected.
    if (gEnding)
        return;
    refreshList();
    selectErrand(index);
    if (model.editable)
        txtInput->setFocus();
}

// Uses the scroll bar's size hint rather than its current width, so the result holds even while
// the bar is hidden.
void frmYoukenWrite::refreshList() {
    // Full width beside the scroll bar, also before the window is first laid out.
    const int width = picContainer->width() - 2 * picContainer->frameWidth() -
                      picContainer->verticalScrollBar()->sizeHint().width();
    // The list view keeps a pointer to the model's list, so any change to YoukenList shows only
    // after this runs again.
    picSch->setErrands(&model.YoukenList, model.SelYouken, width);
    // One arrow-click scrolls one text line.
    picContainer->verticalScrollBar()->setSingleStep(picSch->lineRowHeight());
}

void frmYoukenWrite::setInputText(const QString& text) {
    filling_ = true;
    txtInput->setPlainText(shownText(text));
    filling_ = false;
}

void frmYoukenWrite::selectErrand(int k) {
    // Turns 1-based k into 0-based SelYouken: with three errands, k = 3 gives 2, while k = 0 or k
    // = 4 gives -1 (none).
    model.SelYouken = k >= 1 && k <= model.count() ? k - 1 : -1;
    refreshList();
    const YoukenAttr* a = model.selected();
    // A file that cannot be edited shows the busy text, whatever is selected.
    if (!model.editable) {
        setInputText(kErrandBusyText);
    } else if (a) {
        paint(txtInput, colorFromStored(a->ForeColor), colorFromStored(a->BackColor));
        setInputText(a->Naiyou);
        const QRect row = picSch->rowRect(model.SelYouken);
        // Centres the check on the row's middle with half a row of margin, so the whole row comes
        // into view.
        picContainer->ensureVisible(0, row.center().y(), 0, row.height() / 2);
    } else {
        setInputText(QString());
    }
}

void frmYoukenWrite::textEdited() {
    if (filling_)
        return;
    YoukenAttr* a = model.selected();
    if (!a)
        return;
    QString text = txtInput->toPlainText();
    // Back to CRLF for the model; the row is laid out again because its line count may have
    // changed.
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    a->Naiyou = text;
    refreshList();
}

void frmYoukenWrite::insertErrand(int p) {
    model.insertAt(p);
    // selectErrand is 1-based, hence the +1 on the model's 0-based index.
    selectErrand(model.SelYouken + 1);
}

// Empty texts are never logged. Mode 0 never logs, mode 1 asks first, and any other mode always
// logs; a failed append shows its message.
void frmYoukenWrite::logDeletion(const QString& text) {
    if (text.isEmpty())
        return;
    const int mode = errandLogMode();
    if (mode == 0)
        return;
    if (mode == 1 &&
        platform::MsgBox(QStringLiteral("消す用件をログに加えますか？"), platform::MsgButtons::YesNo,
                         platform::MsgIcon::Question) != platform::MsgResult::Yes)
        return;
    QString message;
    if (!appendErrandLog(model.YoukenFile->FileLocate, text, platform::clock().now(), &message))
        platform::MsgBox(message);
}

void frmYoukenWrite::deleteSelected() {
    const YoukenAttr* a = model.selected();
    if (!a)
        return;
    logDeletion(a->Naiyou);
    // Keeps the same position selected, or the new last row: with 3 errands, deleting row 2
    // selects row 1; deleting the only errand gives min(0, -1) + 1 = 0, so nothing is selected.
    const int at = model.SelYouken;
    model.removeSelected();
    selectErrand(std::min(at, model.count() - 1) + 1);
}

void frmYoukenWrite::moveSelected(int step) {
    // Reselects only when the model reports that it moved the errand.
    if (step < 0 ? model.moveUp() : model.moveDown())
        selectErrand(model.SelYouken + 1);
}

void frmYoukenWrite::fromClipboard() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return;
    // Appends a new errand unless the box is blank and an errand is selected, in which case the
    // clipboard text replaces that errand's text.
    if (!txtInput->toPlainText().trimmed().isEmpty() || !model.selected())
        insertErrand(model.count());
    QString text = QApplication::clipboard()->text();
    // setPlainText fires textEdited, which stores the text in the selected errand as CRLF.
    txtInput->setPlainText(text);
    txtInput->setFocus();
}

void frmYoukenWrite::copyToClipboard() {
    QApplication::clipboard()->setText(txtInput->toPlainText());
    txtInput->setFocus();
}

// Made on first use as a child of the editor, then reused.
frmSelectIcon* frmYoukenWrite::iconPicker() {
    if (!picker_)
        picker_ = new frmSelectIcon(this);
    return picker_;
}

void frmYoukenWrite::changeIcon() {
    YoukenAttr* a = model.selected();
    if (!a)
        return;
    frmSelectIcon* picker = iconPicker();
    picker->move(cmdChgIcon->mapToGlobal(QPoint(0, cmdChgIcon->height())));
    const int result = picker->SelectIcon();
    // The selection is read again after the picker returns; a negative result or no selection
    // leaves the errand unchanged.
    a = model.selected();
    if (result < 0 || !a)
        return;
    a->Icon = result;
    refreshList();
    // Gives focus back to the editor after the picker.
    activateWindow();
}

void frmYoukenWrite::changeColor() {
    YoukenAttr* a = model.selected();
    if (!a)
        return;
    // Any INI value other than exactly "False" (even "false") counts as on: the colours are then
    // chosen by ApplyYoukenColors on a temporary record and read back from its Kakutyou.
    if (ReadIniValue(QStringLiteral("ExpYouken"), QStringLiteral("RondomColor"), QStringLiteral("False")) !=
        QLatin1String("False")) {
        OneData r;
        r.Mark = a->Hash;
        r.Kakutyou = MakeKakutyou(*a);
        ApplyYoukenColors(r);
        const YoukenAttr fresh = ParseKakutyou(r.Kakutyou);
        a->ForeColor = fresh.ForeColor;
        a->BackColor = fresh.BackColor;
        // Reselecting repaints the text box in the new colours.
        selectErrand(model.SelYouken + 1);
        return;
    }
    mnuSetColor->popup(cmdChgColor->mapToGlobal(QPoint(0, cmdChgColor->height())));
}

void frmYoukenWrite::setSelectedColor(bool background, qint32 color) {
    YoukenAttr* a = model.selected();
    if (!a)
        return;
    (background ? a->BackColor : a->ForeColor) = color;
    selectErrand(model.SelYouken + 1);
}

bool frmYoukenWrite::writeErrands() {
    using platform::MsgButtons;
    using platform::MsgIcon;
    using platform::MsgResult;
    // The callback runs only when the data was changed by others; answering Yes writes anyway.
    const auto result = model.write([] {
        return platform::MsgBox(QStringLiteral("あなたがデータを書き換えている間に\r\n\r\n"
                                               "用件のデータが誰かに変更されてしまっています。\r\n\r\n"
                                               "それでもこのまま書き込みますか？"),
                                MsgButtons::YesNo, MsgIcon::Question, QString(), 1) == MsgResult::Yes;
    });
    switch (result) {
    case ErrandEditorModel::WriteResult::Busy:
        platform::MsgBox(QStringLiteral("ただいま誰かが用件を変更中です。\r\n"
                                        "しばらく立ってからやり直してください。"));
        return false;
    case ErrandEditorModel::WriteResult::Declined:
        // The file is loaded again into the editor with errand 1 selected.
        SETUP(1, model.YoukenFile);
        return false;
    case ErrandEditorModel::WriteResult::SaveFailed:
    case ErrandEditorModel::WriteResult::ChangedByOthers:
        return false;
    case ErrandEditorModel::WriteResult::Written:
        break;
    }
    // Only a successful write saves the position and refreshes the memo.
    SaveFormPosition(*this);
    refreshMemoIfVisible();
    return true;
}

void frmYoukenWrite::showLog() {
    // The log lies at the file's location joined with the log name; it is opened with the system's
    // handler for the file.
    const QString path =
        resolvePath(model.YoukenFile ? model.YoukenFile->FileLocate + kErrandLogFile : kErrandLogFile);
    if (!model.YoukenFile || !QFileInfo(path).isFile()) {
        platform::MsgBox(QStringLiteral("ログファイルはありません。"));
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void frmYoukenWrite::setLogMode(int item) {
    // Uses the same reversed mapping as buildMenus and leaves exactly one item checked.
    setErrandLogMode(2 - item);
    for (int i = 0; i < 3; ++i)
        mnuLog[size_t(i)]->setChecked(i == item);
}

void frmYoukenWrite::popupAt(const QPoint& global) {
    const bool sel = model.selected() != nullptr;
    // Commands that need an errand are off when none is selected; copying is always on.
    for (QAction* a : {mnuInsertBefore, mnuDelete, mnuUp, mnuDown})
        a->setEnabled(sel && model.editable);
    for (QAction* a : {mnuAddFirst, mnuAddLast, mnuFromClip})
        a->setEnabled(model.editable);
    mnuPopUp->popup(global);
}

bool frmYoukenWrite::handleKey(QKeyEvent* e) {
    // Only Ctrl, Shift and Alt are compared, so a Keypad flag on the keypad Enter still matches
    // Ctrl+Enter.
    const Qt::KeyboardModifiers mods =
        e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    const bool ctrl = mods == Qt::ControlModifier;
    const bool shiftCtrl = mods == (Qt::ControlModifier | Qt::ShiftModifier);
    const int key = e->key();
    if (ctrl && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        // When the file is not editable, Command1 is disabled and click() does nothing.
        Command1->click();
        return true;
    }
    // The editor is a window of its own, not a dialog: Esc is its もういい.
    if (mods == Qt::NoModifier && key == Qt::Key_Escape) {
        cmdCamcel->click();
        return true;
    }
    // Every shortcut below edits the list and works only in editable files.
    if (!model.editable)
        return false;
    if (ctrl && key == Qt::Key_N) {
        // Ctrl+N inserts at the front, while the 新規用件 button appends.
        insertErrand(0);
        return true;
    }
    if (ctrl && (key == Qt::Key_U || key == Qt::Key_Up)) {
        moveSelected(-1);
        return true;
    }
    if (ctrl && (key == Qt::Key_D || key == Qt::Key_Down)) {
        moveSelected(1);
        return true;
    }
    if (shiftCtrl && key == Qt::Key_V) {
        // The key is taken whole, so the text box never pastes it a second time.
        fromClipboard();
        return true;
    }
    if (shiftCtrl && key == Qt::Key_C) {
        copyToClipboard();
        return true;
    }
    return false;
}

void frmYoukenWrite::keyPressEvent(QKeyEvent* event) {
    if (!handleKey(event))
        QWidget::keyPressEvent(event);
}

bool frmYoukenWrite::eventFilter(QObject* watched, QEvent* event) {
    // Returning handleKey's result swallows handled keys before the text box sees them.
    if (watched == txtInput && event->type() == QEvent::KeyPress)
        return handleKey(static_cast<QKeyEvent*>(event));
    // Only right presses on the uncovered viewport are taken; all others go on.
    if (event->type() == QEvent::MouseButtonPress && watched == picContainer->viewport()) {
        auto* m = static_cast<QMouseEvent*>(event);
        if (m->button() == Qt::RightButton) {
            popupAt(m->globalPosition().toPoint());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmYoukenWrite::rowPressed(int row, Qt::MouseButton button, const QPoint& global) {
    // Row -1 (below the last row) keeps the selection, but a right press still opens the popup.
    if (row >= 0)
        selectErrand(row + 1);
    if (button == Qt::RightButton)
        popupAt(global);
}

void frmYoukenWrite::closeEvent(QCloseEvent* event) {
    // Closing is always accepted, with no question about unwritten changes.
    event->accept();
}

} // namespace rupa
