/*
 * Runs the one non-modal dialog that edits the colour rule of new errands, and keeps it in
 * gColorSet. The constructor fills the controls from readErrandColorSettings. The two colour
 * buttons go through setSampleColors, which keeps fore_ and back_ and paints them on the sample
 * text. chosen() collects those colours along with the bars and radio buttons, and ok() writes the
 * result through writeErrandColorSettings before closing. Every close saves the window's place
 * and, through WA_DeleteOnClose, destroys the dialog, so the next open() builds a fresh one from
 * the stored settings.
 */
#include "errands/errand_colors_window.h"

#include "app/colors_gui.h"
#include "app/form_position_window.h"
#include "errands/errand_window.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace rupa {

namespace {

// A QPointer, so it becomes null by itself once the closed dialog is deleted; instance() then
// returns nullptr and open() makes a new one.
QPointer<frmYoukenColorSet> gColorSet;

QScrollBar* brightnessBar(QWidget* parent) {
    auto* bar = new QScrollBar(Qt::Horizontal, parent);
    // Brightness runs from 0 to 255, the same range readErrandColorSettings clamps stored values
    // to; a page step moves 16.
    bar->setRange(0, 255);
    bar->setSingleStep(1);
    bar->setPageStep(16);
    return bar;
}

// The bar with its title above and the scale 黒 / 中間 / 白 below.
QWidget* scaledBar(const QString& title, QScrollBar* bar, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(0);
    grid->addWidget(new QLabel(title, box), 0, 0, 1, 3);
    grid->addWidget(bar, 1, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("黒"), box), 2, 0, Qt::AlignLeft);
    grid->addWidget(new QLabel(QStringLiteral("中間"), box), 2, 1, Qt::AlignHCenter);
    grid->addWidget(new QLabel(QStringLiteral("白"), box), 2, 2, Qt::AlignRight);
    return box;
}

} // namespace

frmYoukenColorSet* frmYoukenColorSet::instance() {
    return gColorSet;
}

frmYoukenColorSet* frmYoukenColorSet::open() {
    // A second call while the dialog is open only shows, raises and focuses it, so edits not yet
    // written are kept.
    if (!gColorSet)
        gColorSet = new frmYoukenColorSet;
    gColorSet->show();
    gColorSet->raise();
    gColorSet->activateWindow();
    return gColorSet;
}

frmYoukenColorSet::frmYoukenColorSet()
    : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
    setObjectName(QStringLiteral("frmYoukenColorSet"));
    // Deleting on close is what makes every close discard edits that OK did not write.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("付箋にしたときの用件の色の設定をしてください。"));
    if (!errandHooks().windowIcon.isNull())
        setWindowIcon(errandHooks().windowIcon);
    auto* root = new QVBoxLayout(this);

    // Radio 0 (fixed) heads group box 1, which holds the sample and colour buttons, and radio 1
    // (random) heads group box 0 with the brightness bars. The optColSet indexes match
    // ErrandColorSettings::option, not fmeColSet. All three radio buttons share this widget as
    // parent, which makes them exclusive.
    optColSet[0] = new QRadioButton(QStringLiteral("固定/自分で変える"), this);
    fmeColSet[1] = new QGroupBox(this);
    auto* fixed = new QGridLayout(fmeColSet[1]);
    txtMemo = new QPlainTextEdit(fmeColSet[1]);
    txtMemo->setPlainText(
        QStringLiteral("これは実験用の文章です。本日は晴天なり。\nこれは実験用の文章です。"));
    txtMemo->setFixedHeight(56);
    cmdColor[0] = new QPushButton(QStringLiteral("字の色"), fmeColSet[1]);
    cmdColor[1] = new QPushButton(QStringLiteral("背景色"), fmeColSet[1]);
    fixed->addWidget(txtMemo, 0, 0, 2, 1);
    fixed->addWidget(cmdColor[0], 0, 1);
    fixed->addWidget(cmdColor[1], 1, 1);

    optColSet[1] = new QRadioButton(QStringLiteral("ランダム"), this);
    fmeColSet[0] = new QGroupBox(this);
    auto* random = new QVBoxLayout(fmeColSet[0]);
    hsbFore = brightnessBar(fmeColSet[0]);
    hsbBack = brightnessBar(fmeColSet[0]);
    random->addWidget(scaledBar(QStringLiteral("文字の輝度"), hsbFore, fmeColSet[0]));
    random->addWidget(scaledBar(QStringLiteral("背景の輝度"), hsbBack, fmeColSet[0]));

    optColSet[2] = new QRadioButton(QStringLiteral("伝言メモと同じ色にする"), this);
    cmdEnd[0] = new QPushButton(QStringLiteral("OK"), this);
    cmdEnd[1] = new QPushButton(QStringLiteral("Cancel"), this);
    cmdEnd[0]->setDefault(true);
    root->addWidget(optColSet[0]);
    root->addWidget(fmeColSet[1]);
    root->addWidget(optColSet[1]);
    root->addWidget(fmeColSet[0]);
    root->addWidget(optColSet[2]);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdEnd[0]);
    buttons->addWidget(cmdEnd[1]);
    root->addLayout(buttons);
    // The width is fixed at 4455 / 15 = 297 pixels; the height follows the layout.
    setFixedWidth(4455 / 15);

    const ErrandColorSettings s = readErrandColorSettings();
    setSampleColors(s.fore, s.back);
    hsbFore->setValue(s.foreBrilliance);
    hsbBack->setValue(s.backBrilliance);
    // A stored option outside 0..2 is clamped, so for example 5 checks the memo-colour choice, and
    // exactly one button starts checked.
    optColSet[size_t(std::clamp(s.option, 0, 2))]->setChecked(true);

    // The sample's current colour is offered as the starting choice, and the other colour stays as
    // it is.
    connect(cmdColor[0], &QPushButton::clicked, this,
            [this] { setSampleColors(chooseErrandColor(fore_, this), back_); });
    connect(cmdColor[1], &QPushButton::clicked, this,
            [this] { setSampleColors(fore_, chooseErrandColor(back_, this)); });
    connect(cmdEnd[0], &QPushButton::clicked, this, &frmYoukenColorSet::ok);
    connect(cmdEnd[1], &QPushButton::clicked, this, &QWidget::close);
    LoadFormPosition(*this);
}

frmYoukenColorSet::~frmYoukenColorSet() = default;

void frmYoukenColorSet::setSampleColors(qint32 fore, qint32 back) {
    fore_ = fore;
    back_ = back;
    QPalette p = txtMemo->palette();
    p.setColor(QPalette::Text, colorFromStored(fore));
    p.setColor(QPalette::Base, colorFromStored(back));
    txtMemo->setPalette(p);
}

ErrandColorSettings frmYoukenColorSet::chosen() const {
    ErrandColorSettings s;
    s.fore = fore_;
    s.back = back_;
    s.foreBrilliance = hsbFore->value();
    s.backBrilliance = hsbBack->value();
    // With no button checked the result falls to 2, the memo's colours.
    s.option = optColSet[0]->isChecked() ? 0 : optColSet[1]->isChecked() ? 1 : 2;
    return s;
}

void frmYoukenColorSet::ok() {
    writeErrandColorSettings(chosen());
    close();
}

// Runs on OK, Cancel, Escape and the close box alike, so the place is saved every time while
// settings are written only in ok().
void frmYoukenColorSet::closeEvent(QCloseEvent* event) {
    SaveFormPosition(*this);
    event->accept();
}

void frmYoukenColorSet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // As in a dialog, Enter presses the button that has the keyboard, else OK.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        (focused && focused->isEnabled() ? focused : cmdEnd[0])->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace rupa
