/*
 * Builds one dialog window with three frames of the same size and place: a file chooser, a colour
 * chooser and a font chooser. Only one frame is visible and enabled at a time. Each ask (Path,
 * Color, GetFont) runs its begin… step, then waitForAnswer, then its …Answer step. The buttons
 * only set answer (1 OK, 2 Cancel), and the wait loop ends once answer is non-zero or the window
 * is hidden. The colour face keeps its current colour in lblColor's "sample" property, and the
 * font face edits sampleFont_ while startFont_ stays for Cancel.
 */
#include "menu/dialog_window.h"

#include "app/colors_gui.h"
#include "app/globals.h"
#include "app/paths.h"
#include "app/vb.h"
#include "menu/dialog_values.h"
#include "menu/spoit_window.h"
#include "platform/message_box.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStorageInfo>

namespace rupa {

namespace {

// The frame's size in pixels: each twips note divided by 15 gives the number (5715 / 15 = 381,
// 2235 / 15 = 149).
constexpr int kFrameWidth = 381;  // 5715 twips
constexpr int kFrameHeight = 149; // 2235 twips
// Gap around the frame on every side, so the fixed window is 393 by 161.
constexpr int kMargin = 6;

// Style sheet for a cell or the sample: bg fills it, fg colours its text, and a grey 1px border
// outlines it.
QString colorStyle(const Rgb& bg, const Rgb& fg) {
    return QStringLiteral("background-color: rgb(%1,%2,%3); color: rgb(%4,%5,%6); border: 1px solid #808080;")
        .arg(bg.r)
        .arg(bg.g)
        .arg(bg.b)
        .arg(fg.r)
        .arg(fg.g)
        .arg(fg.b);
}

// Sets the top bit on the index to rebuild the negative stored form of a system colour, then lets
// colorFromStored resolve it; resolveStoredColor uses this as its lookup.
Rgb systemColor(int index) {
    const QColor c = colorFromStored(qint32(0x80000000u | quint32(index)));
    return Rgb{c.red(), c.green(), c.blue()};
}

// autoDefault is off so focusing a button does not make it the default; showFace picks the face's
// OK as the default instead.
QPushButton* button(const QString& text, QWidget* parent, QRect at) {
    auto* b = new QPushButton(text, parent);
    b->setGeometry(at);
    b->setAutoDefault(false);
    return b;
}

} // namespace

// CustomizeWindowHint with only WindowTitleHint gives a title bar without the usual frame buttons.
frmDialog::frmDialog(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    // All three faces are built once here; showFolder needs Dir1, File1 and Image1, so it must
    // come after buildFileFace.
    setObjectName(QStringLiteral("frmDialog"));
    setFixedSize(kFrameWidth + 2 * kMargin, kFrameHeight + 2 * kMargin);
    buildFileFace();
    buildColorFace();
    buildFontFace();
    showFolder(gProgramFolder.isEmpty() ? QDir::homePath() : gProgramFolder);
}

// ---- file face ----

void frmDialog::buildFileFace() {
    // The three frames share this rectangle; showFace hides all but one.
    fmeFileOpen = new QFrame(this);
    fmeFileOpen->setGeometry(kMargin, kMargin, kFrameWidth, kFrameHeight);
    Drive1 = new QComboBox(fmeFileOpen);
    Drive1->setGeometry(0, 0, 136, 24);
    // The root folder comes first. The loop adds only ready volumes under /home, /mnt, /media or
    // /run/media, and skips "/" so it is not listed twice.
    Drive1->addItem(QStringLiteral("/"));
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        if (volume.isValid() && volume.isReady() && root != QLatin1String("/") &&
            (root.startsWith(QLatin1String("/home")) || root.startsWith(QLatin1String("/mnt")) ||
             root.startsWith(QLatin1String("/media")) || root.startsWith(QLatin1String("/run/media"))))
            Drive1->addItem(root);
    }
    Dir1 = new QListWidget(fmeFileOpen);
    Dir1->setGeometry(0, 28, 136, 121);
    File1 = new QListWidget(fmeFileOpen);
    File1->setGeometry(140, 0, 136, 149);
    Image1 = new QLabel(fmeFileOpen);
    Image1->setGeometry(282, 0, kPreviewWidthTwips / 15, kPreviewHeightTwips / 15);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setFrameShape(QFrame::StyledPanel);
    Command7 = button(QStringLiteral("ネットワーク..."), fmeFileOpen, QRect(282, 77, 99, 22));
    Command1 = button(QStringLiteral("OK"), fmeFileOpen, QRect(282, 101, 99, 22));
    Command2 = button(QStringLiteral("Cancel"), fmeFileOpen, QRect(282, 125, 99, 22));

    // A drive that is not a readable folder gets a message, and the lists keep the previous
    // folder.
    connect(Drive1, &QComboBox::activated, this, [this](int index) {
        const QString root = Drive1->itemText(index);
        if (!QFileInfo(root).isDir() || !QDir(root).isReadable()) {
            platform::MsgBox(kDeviceNotReady);
            return;
        }
        showFolder(root);
    });
    // ".." is joined like any name and then resolved by showFolder's cleanPath; for example,
    // /home/a plus ".." becomes /home.
    connect(Dir1, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { showFolder(QDir(folder_).absoluteFilePath(item->text())); });
    connect(File1, &QListWidget::currentRowChanged, this, [this] { fileClicked(); });
    connect(Command7, &QPushButton::clicked, this, [this] { networkPath(); });
    // OK with no file selected only beeps, so answer stays 0 and the wait goes on.
    connect(Command1, &QPushButton::clicked, this, [this] {
        if (!File1->currentItem()) {
            platform::messageBox().beep();
            return;
        }
        answer = 1;
    });
    connect(Command2, &QPushButton::clicked, this, [this] { answer = 2; });
}

// Lists the current folder again so the new pattern takes effect at once.
void frmDialog::setPattern(const QString& pattern) {
    pattern_ = pattern;
    showFolder(folder_);
}

// A folder that does not exist returns here, leaving folder_ and both lists unchanged.
void frmDialog::showFolder(const QString& folder) {
    const QDir dir(folder);
    if (!dir.exists())
        return;
    folder_ = QDir::cleanPath(dir.absolutePath());
    Dir1->clear();
    // The root has no parent, so it gets no ".." entry.
    if (!dir.isRoot())
        Dir1->addItem(QStringLiteral(".."));
    Dir1->addItems(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
    File1->clear();
    // Folders and files are both sorted by name without regard to case; only files matching the
    // pattern are listed.
    File1->addItems(dir.entryList(patternFilters(pattern_), QDir::Files, QDir::Name | QDir::IgnoreCase));
    Image1->clear();
}

// The file is read as a picture by its contents. A file that cannot be read leaves the preview
// blank.
void frmDialog::fileClicked() {
    Image1->clear();
    QListWidgetItem* item = File1->currentItem();
    if (!item)
        return;
    QImageReader reader(joinFolderAndFile(folder_, item->text()));
    const QImage picture = reader.read();
    if (picture.isNull())
        return; // no picture: an empty preview
    // IgnoreAspectRatio does no harm here, because previewSize has already kept the proportions.
    Image1->setPixmap(QPixmap::fromImage(
        picture.scaled(previewSize(picture.size()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
}

// Cancel or blank input does nothing. A path that is not a folder gets an error box, and the lists
// stay as they were.
void frmDialog::networkPath() {
    const std::optional<QString> typed = platform::InputBox(networkPathPrompt(), kNetworkPathTitle);
    if (!typed || typed->trimmed().isEmpty())
        return;
    // Typed as Windows writes a share (\\server\share) or as a Linux path,
    // read by the same rule as a stored one.
    const QString path = fromStoredPath(typed->trimmed());
    if (!QFileInfo(path).isDir()) {
        platform::MsgBox(kNetworkPathInvalid, platform::MsgButtons::Ok, platform::MsgIcon::Critical);
        return;
    }
    showFolder(path);
}

void frmDialog::beginPath() {
    // Clears an earlier selection so it cannot count as this ask's choice.
    File1->setCurrentRow(-1);
    showFace(Face::File, QStringLiteral("ファイルを指定してください"));
}

QString frmDialog::pathAnswer() const {
    // Empty unless OK was pressed and a file is still selected.
    if (answer != 1 || !File1->currentItem())
        return QString();
    return joinFolderAndFile(folder_, File1->currentItem()->text());
}

QString frmDialog::Path() {
    beginPath();
    waitForAnswer();
    return pathAnswer();
}

// ---- colour face ----

void frmDialog::buildColorFace() {
    fmeColor = new QFrame(this);
    fmeColor->setGeometry(kMargin, kMargin, kFrameWidth, kFrameHeight);
    // Two rows of eight cells, 24 px apart; for example, k = 11 is column 3, row 1, at (72, 24).
    // Clicks reach cellClicked through eventFilter.
    for (int k = 0; k < 16; ++k) {
        auto* cell = new QLabel(fmeColor);
        cell->setGeometry((k % 8) * 24, (k / 8) * 24, 22, 22);
        cell->setStyleSheet(colorStyle(colorCell(k), colorCell(k)));
        cell->installEventFilter(this);
        lblColorCell[size_t(k)] = cell;
    }
    // The sample. Its "sample" property holds the colour it shows in stored form, and "ink" holds
    // its text colour.
    lblColor = new QLabel(fmeColor);
    lblColor->setGeometry(200, 0, 84, 46);
    lblColor->setAlignment(Qt::AlignCenter);
    const std::array<QString, 3> names = {QStringLiteral("Red"), QStringLiteral("Green"),
                                          QStringLiteral("Blue")};
    // Rows 0, 1 and 2 are red, green and blue; setBars and barMoved index the bars and fields the
    // same way.
    for (int i = 0; i < 3; ++i) {
        auto* name = new QLabel(names[size_t(i)], fmeColor);
        name->setGeometry(0, 54 + i * 26, 40, 22);
        auto* bar = new QScrollBar(Qt::Horizontal, fmeColor);
        bar->setRange(0, 255);
        bar->setPageStep(32);
        bar->setGeometry(42, 56 + i * 26, 190, 18);
        auto* number = new QLineEdit(QStringLiteral("0"), fmeColor);
        number->setGeometry(238, 54 + i * 26, 46, 22);
        hsbColor[size_t(i)] = bar;
        txtColor[size_t(i)] = number;
        // textEdited fires only for typing, not for setText, so the text barMoved writes back does
        // not call numberEdited again.
        connect(bar, &QScrollBar::valueChanged, this, [this, i] { barMoved(i); });
        connect(number, &QLineEdit::textEdited, this, [this, i] { numberEdited(i); });
    }
    cmdSpoit = button(QStringLiteral("スポイト"), fmeColor, QRect(292, 0, 89, 24));
    Command4 = button(QStringLiteral("OK"), fmeColor, QRect(292, 101, 89, 22));
    Command3 = button(QStringLiteral("Cancel"), fmeColor, QRect(292, 125, 89, 22));
    connect(cmdSpoit, &QPushButton::clicked, this, [this] { showEyedropper(this); });
    connect(Command4, &QPushButton::clicked, this, [this] { answer = 1; });
    connect(Command3, &QPushButton::clicked, this, [this] { answer = 2; });
}

void frmDialog::setColor(qint32 start) {
    // The raw start value is kept for Cancel, so a negative system colour comes back exactly as
    // given.
    startColor_ = start;
    const Rgb c = resolveStoredColor(start, systemColor);
    lblColor->setText(QStringLiteral("見本"));
    lblColor->setStyleSheet(colorStyle(c, c));
    lblColor->setProperty("sample", storedFromRgb(c));
    lblColor->setProperty("ink", storedFromRgb(c));
    // Both properties now hold the resolved colour; setBars then repaints the sample through
    // barMoved.
    setBars(c.r, c.g, c.b);
}

void frmDialog::setBars(int r, int g, int b) {
    // setValue signals only on a real change, so the loop below calls barMoved for each bar to
    // repaint even when values stay the same.
    hsbColor[0]->setValue(r);
    hsbColor[1]->setValue(g);
    hsbColor[2]->setValue(b);
    for (int i = 0; i < 3; ++i)
        barMoved(i);
}

void frmDialog::barMoved(int i) {
    lblColor->setText(QString());
    // A disabled sample (during applyPickedColor) keeps its colour; the number field still follows
    // the bar.
    if (lblColor->isEnabled()) {
        const Rgb c{hsbColor[0]->value(), hsbColor[1]->value(), hsbColor[2]->value()};
        lblColor->setProperty("sample", storedFromRgb(c));
        lblColor->setStyleSheet(colorStyle(c, rgbFromStored(lblColor->property("ink").toInt())));
    }
    const QString shown = QString::number(hsbColor[size_t(i)]->value());
    // The field is written only when its text differs, which avoids needless edits while the user
    // types.
    if (txtColor[size_t(i)]->text() != shown)
        txtColor[size_t(i)]->setText(shown);
}

void frmDialog::numberEdited(int i) {
    QLineEdit* field = txtColor[size_t(i)];
    // The field is rewritten only when Val reads outside 0..255; for example, "300" becomes "255"
    // and "-5" becomes "0". The bar's setValue reaches barMoved only if its value changes.
    const int v = clampColorText(field->text());
    if (Val(field->text()) > 255 || Val(field->text()) < 0)
        field->setText(QString::number(v));
    hsbColor[size_t(i)]->setValue(v);
}

void frmDialog::cellClicked(int k) {
    // A cell sets all three bars, and the sample follows through barMoved.
    const Rgb c = colorCell(k);
    setBars(c.r, c.g, c.b);
}

qint32 frmDialog::sampleColor() const {
    return lblColor->property("sample").toInt();
}

// The stored value passes through Rgb and back, so the sample always holds a plain colour.
void frmDialog::applyPickedColor(qint32 color) {
    const Rgb c = rgbFromStored(color);
    lblColor->setProperty("sample", storedFromRgb(c));
    lblColor->setStyleSheet(colorStyle(c, rgbFromStored(lblColor->property("ink").toInt())));
    // The bars follow without painting the sample again.
    lblColor->setEnabled(false);
    setBars(c.r, c.g, c.b);
    lblColor->setEnabled(true);
}

void frmDialog::beginColor() {
    showFace(Face::Color, QStringLiteral("色を選択してください"));
    hsbColor[0]->setFocus();
}

qint32 frmDialog::colorAnswer() const {
    // OK gives the sample as plain RGB; Cancel gives the untouched start value.
    return answer == 1 ? sampleColor() : startColor_;
}

qint32 frmDialog::Color() {
    beginColor();
    waitForAnswer();
    return colorAnswer();
}

// ---- font face ----

void frmDialog::buildFontFace() {
    fmeFont = new QFrame(this);
    fmeFont->setGeometry(kMargin, kMargin, kFrameWidth, kFrameHeight);
    lstFont = new QListWidget(fmeFont);
    lstFont->setGeometry(0, 0, 170, 149);
    Combo1 = new QComboBox(fmeFont);
    Combo1->setEditable(true);
    Combo1->setGeometry(176, 0, 64, 24);
    chkBold = new QCheckBox(QStringLiteral("太字"), fmeFont);
    chkBold->setGeometry(248, 0, 60, 22);
    chkItalic = new QCheckBox(QStringLiteral("斜体"), fmeFont);
    chkItalic->setGeometry(310, 0, 60, 22);
    Picture1 = new QFrame(fmeFont);
    Picture1->setFrameShape(QFrame::StyledPanel);
    Picture1->setGeometry(176, 28, 205, 68);
    lblFontTest = new QLabel(QStringLiteral("テスト Test"), Picture1);
    lblFontTest->setAlignment(Qt::AlignCenter);
    Command5 = button(QStringLiteral("OK"), fmeFont, QRect(292, 101, 89, 22));
    Command6 = button(QStringLiteral("Cancel"), fmeFont, QRect(292, 125, 89, 22));

    // An empty name appears while the list is cleared or has no current item; it leaves the sample
    // as it is.
    connect(lstFont, &QListWidget::currentTextChanged, this, [this](const QString& name) {
        if (name.isEmpty())
            return;
        sampleFont_.setFamily(name);
        lblFontTest->setFont(sampleFont_);
        centreSample();
    });
    connect(chkBold, &QCheckBox::toggled, this, [this](bool on) {
        sampleFont_.setBold(on);
        lblFontTest->setFont(sampleFont_);
        centreSample();
    });
    connect(chkItalic, &QCheckBox::toggled, this, [this](bool on) {
        sampleFont_.setItalic(on);
        lblFontTest->setFont(sampleFont_);
        centreSample();
    });
    // Each keystroke resizes the sample without touching the field; choosing from the list or
    // finishing an edit also shows the size actually used.
    connect(Combo1, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { sizeChanged(t, false); });
    connect(Combo1, &QComboBox::textActivated, this, [this](const QString& t) { sizeChanged(t, true); });
    connect(Combo1->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { sizeChanged(Combo1->currentText(), true); });
    connect(Command5, &QPushButton::clicked, this, [this] { answer = 1; });
    connect(Command6, &QPushButton::clicked, this, [this] { answer = 2; });
}

void frmDialog::sizeChanged(const QString& text, bool showActual) {
    // Blank text is ignored, so an emptied field does not reset the size.
    if (text.trimmed().isEmpty())
        return;
    const int size = clampFontSize(text);
    // Out-of-range text always shows the real size; for example, "5000" clamps to 2048 and the
    // field then reads "2048".
    if (QString::number(size) != text.trimmed() && (Val(text) > kMaxFontSize || Val(text) < kMinFontSize))
        showActual = true;
    sampleFont_.setPointSize(size);
    lblFontTest->setFont(sampleFont_);
    centreSample();
    if (showActual) {
        // Reads the size the label's font really got, not the clamped number.
        const QString actual = QString::number(lblFontTest->font().pointSize());
        if (Combo1->currentText() != actual) {
            // Blocks signals so setEditText does not re-enter through currentTextChanged.
            const QSignalBlocker quiet(Combo1);
            Combo1->setEditText(actual);
        }
    }
}

void frmDialog::centreSample() {
    // The label is at least as wide as the frame so AlignCenter centres it across; the top is half
    // the spare height, e.g. a frame 68 high and label 28 high give y = 20.
    lblFontTest->adjustSize();
    const int w = std::max(lblFontTest->width(), Picture1->width());
    lblFontTest->setGeometry(0, (Picture1->height() - lblFontTest->height()) / 2, w, lblFontTest->height());
}

void frmDialog::SetFont(const QFont& start) {
    // The start font is kept for Cancel, and the sample starts as a copy of it.
    startFont_ = start;
    sampleFont_ = start;
    lblFontTest->setFont(start);
}

void frmDialog::beginFont() {
    {
        // Signals are blocked while the controls are filled, so their handlers do not change
        // sampleFont_ partway through.
        const QSignalBlocker a(lstFont), b(Combo1), c(chkBold), d(chkItalic);
        // The lists are filled only on the first ask; later asks reuse them.
        if (lstFont->count() == 0) {
            QStringList families = QFontDatabase::families();
            families.sort(Qt::CaseInsensitive);
            lstFont->addItems(families);
        }
        if (Combo1->count() == 0)
            Combo1->addItems(kFontSizes);
        chkBold->setChecked(startFont_.bold());
        chkItalic->setChecked(startFont_.italic());
        Combo1->setEditText(QString::number(startFont_.pointSize()));
        // MatchFixedString compares names without regard to case. With no match, the previous
        // selection stays.
        const QList<QListWidgetItem*> found = lstFont->findItems(startFont_.family(), Qt::MatchFixedString);
        if (!found.isEmpty())
            lstFont->setCurrentItem(found.first());
    }
    // Drops any edits from an earlier ask, so each ask starts from the start font.
    sampleFont_ = startFont_;
    lblFontTest->setFont(sampleFont_);
    centreSample();
    showFace(Face::Font, QStringLiteral("フォントを選択してください"));
}

QFont frmDialog::fontAnswer() const {
    return answer == 1 ? sampleFont_ : startFont_;
}

QFont frmDialog::GetFont() {
    beginFont();
    waitForAnswer();
    return fontAnswer();
}

// ---- the faces and the wait ----

void frmDialog::showFace(Face face, const QString& caption) {
    face_ = face;
    // Resets answer so the wait loop waits again.
    answer = 0;
    setWindowTitle(caption);
    const std::array<std::pair<QFrame*, Face>, 3> frames = {
        std::pair{fmeFileOpen, Face::File}, std::pair{fmeColor, Face::Color}, std::pair{fmeFont, Face::Font}};
    for (const auto& [frame, which] : frames) {
        const bool inUse = which == face;
        frame->setEnabled(inUse);
        frame->setVisible(inUse);
    }
    QPushButton* ok = face == Face::File ? Command1 : face == Face::Color ? Command4 : Command5;
    // Enter presses the visible face's OK.
    ok->setDefault(true);
    show();
    raise();
    activateWindow();
}

void frmDialog::waitForAnswer() {
    // Other windows take no input meanwhile; their timers still run.
    setWindowModality(Qt::ApplicationModal);
    // A new modality takes effect only when the window is shown again, so it is hidden and shown
    // here.
    hide();
    show();
    // Guards against the dialog being deleted while events are processed.
    QPointer<frmDialog> self(this);
    QEventLoop loop;
    // Waits until a button sets answer, the window is hidden, or the dialog is gone.
    while (self && answer == 0 && isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    if (self) {
        // A window hidden without OK or Cancel counts as Cancel.
        if (answer == 0)
            answer = 2;
        hide();
    }
}

// Only sets answer; waitForAnswer does the hiding.
void frmDialog::reject() {
    answer = 2; // Esc is the face's Cancel
}

// A close request is ignored while waiting, so only OK, Cancel or Esc end the ask.
void frmDialog::closeEvent(QCloseEvent* event) {
    // Only OK and Cancel end the dialog.
    if (answer == 0 && isVisible())
        event->ignore();
    else
        QDialog::closeEvent(event);
}

// A mouse release on a cell picks that cell's colour and consumes the event; every other event
// passes on.
bool frmDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int k = 0; k < 16; ++k)
            if (watched == lblColorCell[size_t(k)]) {
                cellClicked(k);
                return true;
            }
    }
    return QDialog::eventFilter(watched, event);
}

// The dialog lives on the stack and is destroyed when the answer returns.
QString chooseFileWithDialog(const QString& pattern, QWidget* parent) {
    frmDialog dialog(parent);
    dialog.setPattern(pattern);
    return dialog.Path();
}

qint32 chooseColorWithDialog(qint32 start, QWidget* parent) {
    frmDialog dialog(parent);
    dialog.setColor(start);
    return dialog.Color();
}

QFont chooseFontWithDialog(const QFont& start, QWidget* parent) {
    frmDialog dialog(parent);
    dialog.SetFont(start);
    return dialog.GetFont();
}

} // namespace rupa
