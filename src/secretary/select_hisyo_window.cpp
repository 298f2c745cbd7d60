/*
 * Builds the secretary chooser dialog and its drop-down list of faces and names.
 * frmSelectHisyo::SetHisyos reads the usable entries and fills the frmSelect popup row by row with
 * AddItem. It then commits the current user's row and shows the dialog; openList and ShowA drop
 * the popup just under the dialog's bar. Rows in frmSelect count from 1, and element 0 of imgFace
 * and lblName stays a hidden template. highlighted_ follows the pointer and the arrow keys, while
 * committed_ is the row that copyToOwner copies into the owner's element-0 face and label. The
 * switch, hire and fire buttons act on the committed row through ListIndex and the doors_
 * callbacks.
 */
#include "secretary/select_hisyo_window.h"

#include "app/form_position_window.h"
#include "app/globals.h"
#include "app/paths.h"
#include "app/settings_store.h"
#include "platform/message_box.h"
#include "platform/screen.h"
#include "secretary/faces.h"
#include "secretary/hisyo_switch.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>

namespace rupa {

using platform::MsgBox;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

namespace {

// Height in pixels of one list row and of the owner's bar; row k's top is (k - 1) * 22, so the
// third row starts at y 44.
constexpr int kBarHeight = 22;
// Side of the square face image; rows centre it vertically with (22 - 16) / 2 = 3 pixels above it.
constexpr int kFacePx = 16;
// A click on "▼" that closed the open list arrives just after the list closed.
constexpr int kJustClosedMs = 250;
// Setting under which the startup checkbox is stored as "1" or "0".
const QString kKidoujiKey = QStringLiteral("chkKidoujiHyouji");

// Loads an image and shrinks it to fit 16 by 16, keeping its aspect ratio; an unreadable file
// yields the null pixmap unscaled, so the label shows nothing.
QPixmap facePixmap(const QString& file) {
    QPixmap p(file);
    if (p.isNull())
        return p;
    return p.scaled(kFacePx, kFacePx, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// AddItem compares each row's picture with this path to mark built-in rows, whose faces change
// with the highlight.
QString builtInTray() {
    return builtInFace(FaceSet::Pumiro, kFaceTray);
}
// Face for a highlighted built-in row, and for a built-in row copied into the owner's bar.
QString builtInHighlighted() {
    return builtInFace(FaceSet::Pumiro, kFaceWindow);
}

// Copies the colour of the given role from the label's own palette into WindowText, the role a
// QLabel paints its text with.
void setTextColor(QLabel* label, QPalette::ColorRole role) {
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, label->palette().color(role));
    label->setPalette(pal);
}

} // namespace

// For example, name "A" and user name "b" give "A  ( b )".
QString hisyoRowText(const HisyoEntry& entry) {
    return entry.name + QStringLiteral("  ( ") + entry.userName + QStringLiteral(" )");
}

// Two or more rows ask whom to switch to; one or none ask for a new hire, matching SetHisyos,
// which disables switching when the count is at most 1.
QString selectHisyoCaption(int count) {
    return count > 1 ? QStringLiteral("どの者に交代しましょうか")
                     : QStringLiteral("新しく秘書を雇ってください");
}

// ---------------------------------------------------------------- frmSelect

frmSelect::frmSelect() : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("frmSelect"));
    setAccessibleName(QStringLiteral("秘書の一覧"));
    // The one list is kept across hides; the owner reuses it and deletes it in its destructor.
    setAttribute(Qt::WA_DeleteOnClose, false);
    picContainer = new QWidget(this);
    picContainer->setObjectName(QStringLiteral("picContainer"));
    picContainer->setAccessibleName(QStringLiteral("秘書の一覧"));
    picContainer->setAutoFillBackground(true);
    QPalette pal = picContainer->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    picContainer->setPalette(pal);
    // Mouse tracking on the container and on every row label lets eventFilter see moves with no
    // button held, so the highlight follows the pointer.
    picContainer->setMouseTracking(true);
    picContainer->installEventFilter(this);
    shaSelect = new QFrame(picContainer);
    shaSelect->setObjectName(QStringLiteral("shaSelect"));
    shaSelect->setAccessibleName(QStringLiteral("選択中の秘書"));
    shaSelect->setAutoFillBackground(true);
    QPalette hl = shaSelect->palette();
    hl.setColor(QPalette::Window, hl.color(QPalette::Highlight));
    shaSelect->setPalette(hl);
    // Element 0 is the template the rows are made like; it never shows.
    imgFace.push_back(new QLabel(picContainer));
    lblName.push_back(new QLabel(picContainer));
    imgFace[0]->hide();
    lblName[0]->hide();
    // pictures_ and builtIn_ also get a placeholder, so that all four vectors index rows from 1.
    pictures_.push_back(QString());
    builtIn_.push_back(false);
    Clear();
}

void frmSelect::SETUP(frmSelectHisyo* owner) {
    owner_ = owner;
}

// Appends row k = count_ + 1, with the face at x 2 and the name at x 22, both at y (k - 1) * 22.
void frmSelect::AddItem(const QString& picture, const QString& name) {
    ++count_;
    const int k = count_;
    auto* face = new QLabel(picContainer);
    face->setObjectName(QStringLiteral("imgFace%1").arg(k));
    face->setAccessibleName(QStringLiteral("秘書の顔: ") + name);
    face->setGeometry(2, (k - 1) * kBarHeight + (kBarHeight - kFacePx) / 2, kFacePx, kFacePx);
    auto* label = new QLabel(name, picContainer);
    label->setObjectName(QStringLiteral("lblName%1").arg(k));
    label->setAccessibleName(name);
    label->setGeometry(kFacePx + 6, (k - 1) * kBarHeight, 400, kBarHeight);
    for (QLabel* l : {face, label}) {
        l->setMouseTracking(true);
        // The filter maps hover and presses on either label to this row.
        l->installEventFilter(this);
        l->show();
    }
    imgFace.push_back(face);
    lblName.push_back(label);
    pictures_.push_back(picture);
    // A row counts as built-in only when its path equals the tray face, which SetHisyos puts in
    // for missing pictures.
    builtIn_.push_back(picture == builtInTray());
    face->setPixmap(facePixmap(picture));
    // The window grows by 22 per row plus a 1-pixel border on each side, so three rows give 68
    // pixels; the container fills the inside.
    setFixedHeight(count_ * kBarHeight + 2);
    picContainer->setGeometry(1, 1, width() - 2, height() - 2);
    // The first row added is committed at once, so the owner's bar is filled as soon as the list
    // has a row. highlighted_ is reset so that highlight does not recolour a deleted row.
    if (k == 1) {
        highlighted_ = 0;
        commit(1);
    }
}

// Deletes every row widget except the template and cuts all four vectors back to the placeholder.
// It parks the highlight bar at the top, 4000 wide, and sets the empty one-row height.
void frmSelect::Clear() {
    for (size_t k = 1; k < imgFace.size(); ++k) {
        delete imgFace[k];
        delete lblName[k];
    }
    imgFace.resize(1);
    lblName.resize(1);
    pictures_.resize(1);
    builtIn_.resize(1);
    lblName[0]->clear();
    imgFace[0]->clear();
    count_ = 0;
    highlighted_ = 0;
    committed_ = 0;
    shaSelect->setGeometry(0, 0, 4000, kBarHeight);
    setFixedHeight(kBarHeight + 2);
}

int frmSelect::ListIndex() const {
    // committed_ is 1-based, with 0 meaning none, so an empty list gives -1 and row 1 gives 0.
    return count_ == 0 ? -1 : committed_ - 1;
}

void frmSelect::setListIndex(int index) {
    // Takes a 0-based index and ignores one out of range; with three rows, index 2 commits row 3.
    if (index + 1 >= 1 && index + 1 <= count_)
        commit(index + 1);
}

bool frmSelect::justClosed() const {
    // closedAt_ stays invalid until the first hide, so a list that was never shown reports false;
    // after a hide it reports true for 250 ms.
    return closedAt_.isValid() && closedAt_.elapsed() < kJustClosedMs;
}

void frmSelect::showFace(int row, bool highlighted) {
    // Only built-in rows change face; a row with its own picture keeps it.
    if (row < 1 || row > count_ || !builtIn_[size_t(row)])
        return;
    imgFace[size_t(row)]->setPixmap(facePixmap(highlighted ? builtInHighlighted() : builtInTray()));
}

// Skips a row out of range, and the row already highlighted while the list is shown; while hidden,
// the same row is drawn again. Restores the old row's text colour and face, then moves the bar
// under the new row's labels.
void frmSelect::highlight(int p) {
    if (p < 1 || p > count_ || (p == highlighted_ && isVisible()))
        return;
    if (highlighted_ >= 1 && highlighted_ <= count_) {
        setTextColor(lblName[size_t(highlighted_)], QPalette::Text);
        showFace(highlighted_, false);
    }
    highlighted_ = p;
    shaSelect->setGeometry(0, (p - 1) * kBarHeight, picContainer->width(), kBarHeight);
    shaSelect->lower();
    setTextColor(lblName[size_t(p)], QPalette::Base);
    showFace(p, true);
}

// Highlights p, records it as committed, copies it to the owner and hides the list. It then gives
// the focus back to the owner's bar when the owner is shown. A row out of range changes nothing.
void frmSelect::commit(int p) {
    if (p < 1 || p > count_)
        return;
    highlight(p);
    committed_ = p;
    copyToOwner();
    if (isVisible())
        hide();
    if (owner_ && owner_->isVisible())
        owner_->picContainer->setFocus();
}

// Clears the owner's face and label when nothing is committed; a built-in row shows the window
// face instead of its stored tray picture.
void frmSelect::copyToOwner() {
    if (!owner_)
        return;
    if (committed_ < 1 || committed_ > count_) {
        owner_->imgFace[0]->clear();
        owner_->lblName[0]->clear();
        return;
    }
    const QString& picture = pictures_[size_t(committed_)];
    owner_->imgFace[0]->setPixmap(facePixmap(builtIn_[size_t(committed_)] ? builtInHighlighted() : picture));
    owner_->lblName[0]->setText(lblName[size_t(committed_)]->text());
    owner_->imgFace[0]->setAccessibleName(QStringLiteral("選んだ秘書の顔: ") +
                                          lblName[size_t(committed_)]->text());
    owner_->lblName[0]->setAccessibleName(lblName[size_t(committed_)]->text());
}

// Does nothing without an owner or rows. Sizes the list to the bar's width, places it just below
// the bar in global coordinates, and stretches the highlight bar to the new width before showing
// and focusing.
void frmSelect::ShowA() {
    if (!owner_ || count_ == 0)
        return;
    QWidget* bar = owner_->picContainer;
    setFixedWidth(bar->width());
    picContainer->setGeometry(1, 1, width() - 2, height() - 2);
    move(bar->mapToGlobal(QPoint(0, bar->height())));
    if (highlighted_ >= 1)
        shaSelect->setGeometry(0, (highlighted_ - 1) * kBarHeight, picContainer->width(), kBarHeight);
    show();
    raise();
    activateWindow();
    setFocus();
}

void frmSelect::hideA() {
    // Copies before hiding, because hideEvent only runs when the list is actually visible.
    copyToOwner();
    if (isVisible())
        hide();
}

// Down and Up move the committed row by one and stop at 1 and count_. commit hides the list, so
// ShowA reopens it when it was open, which keeps it open while stepping. Handled keys return true
// even at the ends; other keys return false to the caller.
bool frmSelect::handleKey(int key) {
    switch (key) {
    case Qt::Key_Down:
        if (committed_ < count_) {
            const bool open = isVisible();
            commit(committed_ + 1);
            if (open)
                ShowA();
        }
        return true;
    case Qt::Key_Up:
        if (committed_ > 1) {
            const bool open = isVisible();
            commit(committed_ - 1);
            if (open)
                ShowA();
        }
        return true;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        hideA();
        if (owner_ && owner_->isVisible())
            owner_->picContainer->setFocus();
        return true;
    default:
        return false;
    }
}

int frmSelect::rowAt(int y) const {
    // Maps a y in the container to a 1-based row: y 0 to 21 is row 1 and y 22 is row 2. Callers
    // check the upper bound.
    return y / kBarHeight + 1;
}

// Handles only pointer moves and presses. A face or name label maps to its own row; the container
// maps by y. A move highlights the row and a press commits it, and both consume the event. Rows
// outside 1..count_, such as the space below the last row, go to the base filter.
bool frmSelect::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseMove && event->type() != QEvent::MouseButtonPress)
        return QWidget::eventFilter(watched, event);
    int row = 0;
    for (int k = 1; k <= count_; ++k)
        if (watched == imgFace[size_t(k)] || watched == lblName[size_t(k)])
            row = k;
    if (watched == picContainer)
        row = rowAt(static_cast<QMouseEvent*>(event)->position().toPoint().y());
    if (row < 1 || row > count_)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseMove)
        highlight(row);
    else
        commit(row);
    return true;
}

void frmSelect::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Escape closes the list and keeps the row already committed.
        hideA();
        return;
    }
    if (!handleKey(event->key()))
        QWidget::keyPressEvent(event);
}

void frmSelect::mousePressEvent(QMouseEvent* event) {
    // A press on the frame around the rows, or outside the list.
    hideA();
    QWidget::mousePressEvent(event);
}

void frmSelect::hideEvent(QHideEvent* event) {
    // Every hide, however it is caused, stamps closedAt_ for justClosed and refreshes the owner's
    // bar.
    closedAt_.start();
    copyToOwner();
    QWidget::hideEvent(event);
}

// ---------------------------------------------------------- frmSelectHisyo

frmSelectHisyo::frmSelectHisyo(SelectHisyoDoors doors, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      doors_(std::move(doors)) {
    setObjectName(QStringLiteral("frmSelectHisyo"));
    // The window deletes itself on close; the list has no parent, so the destructor deletes it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(doors_.icon);
    buildControls();
}

frmSelectHisyo::~frmSelectHisyo() {
    // list_ is a QPointer, so data() is null when the list is gone or was never made, and the
    // delete then does nothing.
    delete list_.data();
}

void frmSelectHisyo::buildControls() {
    // A fixed 360 by 186 layout. The bar is a focusable framed strip, 340 wide. It holds the "▼"
    // button at its right end, the highlight band, and the face and name that
    // frmSelect::copyToOwner fills in.
    setFixedSize(360, 186);
    setAccessibleName(QStringLiteral("秘書の交代"));
    picContainer = new QFrame(this);
    picContainer->setObjectName(QStringLiteral("picContainer"));
    picContainer->setAccessibleName(QStringLiteral("交代する秘書"));
    picContainer->setFocusPolicy(Qt::StrongFocus);
    picContainer->setAutoFillBackground(true);
    static_cast<QFrame*>(picContainer)->setFrameShape(QFrame::StyledPanel);
    QPalette pal = picContainer->palette();
    pal.setColor(QPalette::Window, Qt::white);
    picContainer->setPalette(pal);
    picContainer->setGeometry(10, 10, 340, kBarHeight + 4);
    picContainer->installEventFilter(this);

    Command3 = new QPushButton(QStringLiteral("▼"), picContainer);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setAccessibleName(QStringLiteral("秘書の一覧を開く"));
    // NoFocus leaves the focus on the bar while the button is clicked, so the band stays shown and
    // arrow keys still reach the list.
    Command3->setFocusPolicy(Qt::NoFocus);
    Command3->setGeometry(picContainer->width() - 22, 2, 20, kBarHeight);
    // The selection bar spans the container minus the button; it shows while the bar has the focus.
    shaSelect = new QFrame(picContainer);
    shaSelect->setObjectName(QStringLiteral("shaSelect"));
    shaSelect->setAccessibleName(QStringLiteral("選択の帯"));
    // The band starts at x 16 + 4 = 20 and is 340 - 22 - 16 - 8 = 294 wide, so it ends at 314,
    // clear of the button at 318.
    shaSelect->setGeometry(kFacePx + 4, 3, picContainer->width() - 22 - kFacePx - 8, kBarHeight - 2);
    shaSelect->setAutoFillBackground(true);
    QPalette hl = shaSelect->palette();
    hl.setColor(QPalette::Window, hl.color(QPalette::Highlight));
    shaSelect->setPalette(hl);
    shaSelect->hide();
    imgFace.push_back(new QLabel(picContainer));
    imgFace[0]->setObjectName(QStringLiteral("imgFace0"));
    imgFace[0]->setAccessibleName(QStringLiteral("選んだ秘書の顔"));
    imgFace[0]->setGeometry(4, 2 + (kBarHeight - kFacePx) / 2, kFacePx, kFacePx);
    lblName.push_back(new QLabel(picContainer));
    lblName[0]->setObjectName(QStringLiteral("lblName0"));
    lblName[0]->setAccessibleName(QStringLiteral("選んだ秘書"));
    lblName[0]->setGeometry(kFacePx + 8, 2, shaSelect->width() - 4, kBarHeight);
    lblName[0]->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    // A press on the chosen face or name opens the list, as a press on the bar does.
    for (QLabel* l : {imgFace[0], lblName[0]})
        l->installEventFilter(this);

    const auto button = [this](const char* name, const QString& text, QRect at) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setAccessibleName(text);
        b->setGeometry(at);
        return b;
    };
    Command1 = button("Command1", QStringLiteral("に変ってくれ"), QRect(10, 46, 150, 26));
    // As the default button, Command1 is what keyPressEvent clicks on Enter when no push button
    // has the focus.
    Command1->setDefault(true);
    chkKidoujiHyouji = new QCheckBox(QStringLiteral("起動時に秘書を選択する"), this);
    chkKidoujiHyouji->setObjectName(QStringLiteral("chkKidoujiHyouji"));
    chkKidoujiHyouji->setAccessibleName(chkKidoujiHyouji->text());
    chkKidoujiHyouji->setGeometry(170, 46, 180, 26);
    cmdMakeNew = button("cmdMakeNew", QStringLiteral("新しい秘書を雇う（新規ユーザーを作製）"),
                        QRect(10, 80, 340, 26));
    cmdKaiko = button("cmdKaiko", QStringLiteral("この秘書を解雇する"), QRect(10, 114, 165, 26));
    Command2 = button("Command2", QStringLiteral("何でもない"), QRect(185, 114, 165, 26));
    cmdHelp = button("cmdHelp", QStringLiteral("ヘルプ"), QRect(185, 150, 165, 26));

    connect(Command1, &QPushButton::clicked, this, &frmSelectHisyo::onChange);
    connect(cmdMakeNew, &QPushButton::clicked, this, &frmSelectHisyo::onHire);
    // Saves the checkbox and closes without switching.
    connect(Command2, &QPushButton::clicked, this, [this] {
        storeCheckBox();
        close();
    });
    connect(cmdKaiko, &QPushButton::clicked, this, &frmSelectHisyo::onFire);
    connect(cmdHelp, &QPushButton::clicked, this, [this] {
        if (doors_.help)
            doors_.help(kHelpTopic);
    });
    connect(Command3, &QPushButton::clicked, this, &frmSelectHisyo::openList);
    setTabOrder(picContainer, Command1);
}

// Rebuilds rows_ and the list from the usable entries, in order, and creates the list only on
// first use. A missing or unloadable picture falls back to the built-in tray face.
void frmSelectHisyo::SetHisyos(int flgCaption) {
    flgCaption_ = flgCaption;
    rows_.clear();
    if (!list_)
        list_ = new frmSelect;
    list_->SETUP(this);
    list_->Clear();
    const QString builtIn = builtInFace(FaceSet::Pumiro, kFaceTray);
    int current = -1;
    for (const HisyoEntry& e : readHisyoList().usable()) {
        const QString picture = e.picture.isEmpty() || QPixmap(productPicturePath(e.picture)).isNull()
                                    ? builtIn
                                    : productPicturePath(e.picture);
        list_->AddItem(picture, hisyoRowText(e));
        // When several rows match the current user, the last one wins because current is
        // overwritten.
        if (sameUserName(e.userName, gUserName))
            current = int(rows_.size());
        rows_.push_back(e);
    }
    // Without a match, row 1 stays committed from AddItem.
    if (current >= 0)
        list_->setListIndex(current);
    const int count = int(rows_.size());
    setWindowTitle(selectHisyoCaption(count));
    // Checked only when the stored value is exactly "1"; a missing value reads as "0".
    chkKidoujiHyouji->setChecked(GetSetting(kAppKey, kSectionOldData, kKidoujiKey, QStringLiteral("0")) ==
                                 QLatin1String("1"));
    // Placement happens once per window, so later calls keep wherever the user moved it.
    if (!placed_) {
        // Never placed before: the middle of the screen rather than its corner,
        // where the title bar would be out of reach.
        if (dataSetting(objectName() + QStringLiteral("Top")).isEmpty())
            move(platform::screen().availableGeometry().center() - rect().center());
        else
            LoadFormPosition(*this);
        placed_ = true;
    }
    // With one secretary or none there is nothing to switch to, so the bar and Command1 are
    // disabled and the focus goes to the hire button.
    picContainer->setEnabled(count > 1);
    Command1->setEnabled(count > 1);
    show();
    raise();
    activateWindow();
    if (count > 1)
        picContainer->setFocus();
    else
        cmdMakeNew->setFocus();
}

void frmSelectHisyo::storeCheckBox() {
    SaveSetting(kAppKey, kSectionOldData, kKidoujiKey,
                chkKidoujiHyouji->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
}

void frmSelectHisyo::openList() {
    // Refuses while the list is open, within 250 ms of it closing, or when the bar is disabled.
    // The justClosed check keeps the "▼" click that closed the popup from opening it again at
    // once.
    if (!list_ || list_->isVisible() || list_->justClosed() || !picContainer->isEnabled())
        return;
    picContainer->setFocus();
    list_->ShowA();
}

// Always saves the checkbox. It calls the change door only with a valid committed row and a door
// present.
void frmSelectHisyo::onChange() {
    storeCheckBox();
    const int row = list_ ? list_->ListIndex() : -1;
    if (row < 0 || row >= int(rows_.size()) || !doors_.change)
        return;
    const QString user = rows_[size_t(row)].userName;
    doors_.change(user);
}

void frmSelectHisyo::onHire() {
    storeCheckBox();
    // An empty user name asks the change door for a new hire.
    if (doors_.change)
        doors_.change(QString());
}

// Refuses with kCannotFireCurrent when switching is disabled, no row is committed, or the
// committed row is the current user. After a Yes it removes the first usable entry with that user
// name from a fresh read of the list.
void frmSelectHisyo::onFire() {
    const int row = list_ ? list_->ListIndex() : -1;
    if (!Command1->isEnabled() || row < 0 || row >= int(rows_.size()) ||
        sameUserName(rows_[size_t(row)].userName, gUserName)) {
        MsgBox(kCannotFireCurrent);
        return;
    }
    const QString user = rows_[size_t(row)].userName;
    if (MsgBox(fireQuestion(user), MsgButtons::YesNo, MsgIcon::None, QString(), 1) != MsgResult::Yes)
        return;
    HisyoList list = readHisyoList();
    for (auto it = list.entries.begin(); it != list.entries.end(); ++it) {
        if (it->usable && sameUserName(it->userName, user)) {
            list.entries.erase(it);
            break;
        }
    }
    // The folder goes only once the list no longer names it.
    QString why;
    // If the write fails, nothing is deleted and the dialog is left as it was.
    if (!writeHisyoList(list, &why)) {
        MsgBox(QStringLiteral("秘書の一覧 (user.dat) を書けないため、解雇できません。\r\n") + why,
               MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    deleteUserFolder(user);
    storeCheckBox();
    // Rebuilds the dialog with the same caption flag, so the fired row disappears.
    SetHisyos(flgCaption_);
}

bool frmSelectHisyo::event(QEvent* event) {
    // activating_ keeps a WindowActivate that arrives while the list is being hidden from starting
    // the hide again.
    if (event->type() == QEvent::WindowActivate && !activating_) {
        // Coming back to the chooser closes the list once.
        activating_ = true;
        if (list_ && list_->isVisible())
            list_->hideA();
        activating_ = false;
    }
    return QWidget::event(event);
}

// The bar shows its band only while it has the focus. Presses on the bar, face or name open the
// list and are consumed. Keys on the bar go to the list's handleKey, except Enter while the list
// is closed, which falls through to keyPressEvent.
bool frmSelectHisyo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == picContainer) {
        if (event->type() == QEvent::FocusIn)
            shaSelect->show();
        else if (event->type() == QEvent::FocusOut)
            shaSelect->hide();
        else if (event->type() == QEvent::MouseButtonPress) {
            openList();
            return true;
        } else if (event->type() == QEvent::KeyPress && list_) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Enter on the closed list is the default button's.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !list_->isVisible())
                return false;
            return list_->handleKey(key);
        }
    } else if ((watched == imgFace[0] || watched == lblName[0]) &&
               event->type() == QEvent::MouseButtonPress) {
        openList();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmSelectHisyo::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Enter clicks the focused push button, or Command1 when the focus is elsewhere.
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        (focused ? focused : Command1)->click();
        return;
    }
    case Qt::Key_Escape:
        cmdKaiko->click(); // the chooser's cancel button
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void frmSelectHisyo::closeEvent(QCloseEvent* event) {
    // The list is only hidden here; it lives until the destructor. The position is saved before
    // the window deletes itself.
    if (list_)
        list_->hide();
    SaveFormPosition(*this);
    QWidget::closeEvent(event);
}

} // namespace rupa
