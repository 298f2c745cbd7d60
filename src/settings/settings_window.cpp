/*
 * Builds and runs the settings dialog: three stacked pages behind tabs, loaded from and saved to a
 * settei::SettingsForm. load fills form_ from the store and puts each binding's value into the
 * control with that object name. form() reads the controls back over a copy of form_, which alone
 * holds the colours, fonts and picture path. The colour, font and picture buttons go through the
 * replaceable settingsDialogs, and all work outside the window (calendar, memo, backups, help)
 * goes through settingsHooks, each skipped when empty. Saving writes the three pages in one
 * UserSettingsSave, then redraws or reopens the calendar; closing stores the window's position.
 */
#include "settings/settings_window.h"

#include "app/colors.h"
#include "app/colors_gui.h"
#include "app/fonts.h"
#include "app/form_position_window.h"
#include "app/paths.h"
#include "app/settings_store.h"
#include "data/data_set.h"
#include "platform/message_box.h"
#include "settings/settings_widgets.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace rupa {

using settei::MemoStyle;
using settei::SettingsForm;

namespace {

// Stays empty until openWindow makes the window; the QPointer turns null when that window deletes
// itself on close, so the next openWindow builds a fresh one that loads again.
QPointer<frmSettei> gSettei;

std::optional<qint32> qtColor(qint32 current, QWidget* parent) {
    const QColor chosen = QColorDialog::getColor(colorFromStored(current), parent);
    // A cancelled dialog gives an invalid colour, which becomes nullopt; the chosen colour's alpha
    // is not passed on.
    if (!chosen.isValid())
        return std::nullopt;
    return storedFromRgb({chosen.red(), chosen.green(), chosen.blue()});
}

std::optional<MemoStyle> qtFont(const MemoStyle& current, QWidget* parent) {
    QFont start(installedFontFamily(current.fontName));
    start.setPointSizeF(current.fontSize);
    start.setBold(current.bold);
    start.setItalic(current.italic);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, start, parent);
    if (!ok)
        return std::nullopt;
    MemoStyle m = current;
    // The stored name stays as it was when the family did not change.
    if (chosen.family() != start.family())
        m.fontName = chosen.family();
    // A font the dialog sizes in pixels reports a point size of -1, so the old size is kept.
    m.fontSize = chosen.pointSizeF() > 0 ? chosen.pointSizeF() : current.fontSize;
    m.bold = chosen.bold();
    m.italic = chosen.italic();
    return m;
}

std::optional<QString> qtPicture(const QString& current, const QString& pattern, QWidget* parent) {
    QString filter = pattern;
    // Semicolons become spaces for the Qt filter form, e.g. *.bmp;*.jpg gives (*.bmp *.jpg).
    filter.replace(QLatin1Char(';'), QLatin1Char(' '));
    const QString path =
        QFileDialog::getOpenFileName(parent, QString(), current, QStringLiteral("(%1)").arg(filter));
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

QFont fontOf(const MemoStyle& m) {
    QFont f(installedFontFamily(m.fontName));
    // Sizes under 1 point are raised to 1 for the label.
    f.setPointSizeF(std::max(1.0, m.fontSize));
    f.setBold(m.bold);
    f.setItalic(m.italic);
    return f;
}

} // namespace

SettingsHooks& settingsHooks() {
    // One set of hooks for the whole program, each empty until the rest of the program fills it.
    static SettingsHooks hooks;
    return hooks;
}

SettingsDialogs& settingsDialogs() {
    // Starts with the Qt dialogs above; a caller may replace any of the three.
    static SettingsDialogs dialogs{qtColor, qtFont, qtPicture};
    return dialogs;
}

frmSettei::frmSettei(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSettei"));
    setWindowTitle(settei::texts::caption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);

    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    auto* strip = new QWidget(this);
    strip->setFixedHeight(26);
    buildTabs(strip);
    outer->addWidget(strip);

    auto* body = new QFrame(this);
    body->setFrameShape(QFrame::StyledPanel);
    auto* bodyLayout = new QVBoxLayout(body);
    pages = new QStackedWidget(body);
    // Page 0 (the secretary) is changed elsewhere; its frame is never shown.
    fmeSettei[0] = new QWidget(this);
    fmeSettei[0]->hide();
    fmeSettei[1] = buildMemoPage();
    fmeSettei[2] = buildCalendarPage();
    fmeSettei[3] = buildOtherPage();
    // The stack's index is the page number minus one, because frame 0 is not added.
    for (int i = 1; i <= 3; ++i)
        pages->addWidget(fmeSettei[size_t(i)]);
    bodyLayout->addWidget(pages);
    outer->addWidget(body);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 8, 0, 0);
    cmdHelp = new QPushButton(QStringLiteral("ヘルプ"), this);
    cmdOK[0] = new QPushButton(QStringLiteral("これでよし"), this);
    cmdOK[1] = new QPushButton(QStringLiteral("もういい"), this);
    cmdOK[2] = new QPushButton(QStringLiteral("適用"), this);
    buttons->addWidget(cmdHelp);
    buttons->addStretch();
    for (QPushButton* b : cmdOK)
        buttons->addWidget(b);
    outer->addLayout(buttons);
    cmdOK[0]->setDefault(true);
    for (int i = 0; i < 3; ++i)
        connect(cmdOK[size_t(i)], &QPushButton::clicked, this, [this, i] { cmdOK_Click(i); });
    connect(cmdHelp, &QPushButton::clicked, this, [] {
        if (settingsHooks().help)
            settingsHooks().help(13);
    });
    // Checked once, at construction: a help hook set later does not enable the button.
    cmdHelp->setEnabled(bool(settingsHooks().help));

    // The controls take their stored values before the size is fixed, and the saved position is
    // then applied to that final size.
    load();
    setFixedSize(sizeHint());
    LoadFormPosition(*this);
}

frmSettei::~frmSettei() = default;

frmSettei* frmSettei::openWindow() {
    if (!gSettei) {
        gSettei = new frmSettei;
        // Deleted on close, which also clears gSettei.
        gSettei->setAttribute(Qt::WA_DeleteOnClose);
    }
    return gSettei;
}

frmSettei* frmSettei::instance() {
    return gSettei;
}

void frmSettei::buildTabs(QWidget* strip) {
    installSettingsTabAccessibility();
    const QStringList captions{QStringLiteral("秘書について"), QStringLiteral("伝言メモについて"),
                               QStringLiteral("カレンダーについて"), QStringLiteral("その他の設定")};
    for (int i = 0; i < 4; ++i) {
        // Tab 0 has no place in the strip: it is never shown.
        const QRect place(4 + (i - 1) * 134, 4, 132, 22);
        auto* tab = new SettingsTab(captions[i], place, strip);
        tab->setObjectName(QStringLiteral("picSelectMode(%1)").arg(i));
        picSelectMode[size_t(i)] = tab;
        if (i == 0)
            tab->hide();
        else
            connect(tab, &SettingsTab::clicked, this, [this, i] { SETUP(i); });
    }
}

void frmSettei::SETUP(int page) {
    if (settingsHooks().icon)
        setWindowIcon(settingsHooks().icon());
    // Any page outside 1 to 3, 0 included, shows the memo page.
    if (page < 1 || page > 3)
        page = 1;
    pages->setCurrentWidget(fmeSettei[size_t(page)]);
    // Exactly one of tabs 1 to 3 is brought to the front.
    for (int i = 1; i <= 3; ++i)
        picSelectMode[size_t(i)]->setFront(i == page);
    show();
    raise();
    activateWindow();
    page_ = page;
}

void frmSettei::setState(const QString& control, int value) {
    if (control == QLatin1String("optBackUp")) {
        // The three radio buttons share one value from 0 to 2; values outside are clamped, e.g. 5
        // selects optBackUp[2].
        optBackUp[size_t(std::clamp(value, 0, 2))]->setChecked(true);
        return;
    }
    // Other controls are found by object name; a name that is not a combo box or check box is
    // ignored.
    QWidget* w = findChild<QWidget*>(control);
    if (auto* combo = qobject_cast<QComboBox*>(w))
        combo->setCurrentIndex(value);
    else if (auto* check = qobject_cast<QCheckBox*>(w))
        check->setChecked(value != 0);
}

int frmSettei::state(const QString& control) const {
    if (control == QLatin1String("optBackUp")) {
        // With no button checked the answer is 0.
        for (int i = 0; i < 3; ++i)
            if (optBackUp[size_t(i)]->isChecked())
                return i;
        return 0;
    }
    QWidget* w = findChild<QWidget*>(control);
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return std::max(0, combo->currentIndex());
    if (auto* check = qobject_cast<QCheckBox*>(w))
        return check->isChecked() ? 1 : 0;
    return 0;
}

void frmSettei::load() {
    form_ = settei::loadSettingsForm();
    for (const settei::Binding& b : settei::bindings())
        setState(b.control, form_.value(b.control));
    for (int s = 0; s < 5; ++s)
        applyStyle(s);
    txtHasamu[0]->setText(form_.hasamu[0]);
    txtHasamu[1]->setText(form_.hasamu[1]);
    cmdSerifu->setEnabled(chkSyaberi->isChecked());
    showDetailFrames();
    // The samples go back to the plain colour first, so a picture that fails to load leaves none
    // behind.
    clearBackPicture();
    // The sample shows the picture the memo would show.
    if (chkUseBackGrp->isChecked() && !form_.backPicture.isEmpty() &&
        fileExists(fromStoredPath(form_.backPicture))) {
        if (showBackPicture(form_.backPicture))
            cmdColor[1]->setEnabled(false);
        else
            clearBackPicture();
    }
    // The automatic-close choice the window opened with, and a cleared change flag.
    autoCloseAtOpen_ = cmbAutoClose->currentIndex();
    AutoCloseChanged = false;
}

SettingsForm frmSettei::form() const {
    // form_ supplies the colours, fonts and picture path, which have no binding; each bound
    // control overrides its entry in state.
    SettingsForm f = form_;
    for (const settei::Binding& b : settei::bindings())
        f.state[b.control] = state(b.control);
    f.hasamu[0] = txtHasamu[0]->text();
    f.hasamu[1] = txtHasamu[1]->text();
    return f;
}

void frmSettei::applyStyle(int style) {
    // style indexes form_.styles, lblColor and samples alike, 0 to 4.
    const MemoStyle& m = form_.styles[size_t(style)];
    QLabel* l = lblColor[size_t(style)];
    l->setFont(fontOf(m));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colorFromStored(m.color));
    l->setPalette(p);
    samples[size_t(style)]->setBackColor(colorFromStored(form_.backColor));
    // Re-centred because the new font changes the label's size.
    samples[size_t(style)]->centreLabel();
}

void frmSettei::showDetailFrames() {
    const bool on = chkAdvancedExp->isChecked();
    // With the detail box off, the four group boxes are disabled and covered by detailCover.
    for (QGroupBox* g : Frame1)
        g->setEnabled(on);
    detailCover->setVisible(!on);
}

bool frmSettei::showBackPicture(const QString& path) {
    QPixmap picture;
    // The stored path is converted and resolved before loading; on failure the samples are left as
    // they are.
    if (!picture.load(resolvePath(fromStoredPath(path))))
        return false;
    for (SettingsSample* s : samples)
        s->setPicture(picture);
    return true;
}

void frmSettei::clearBackPicture() {
    for (SettingsSample* s : samples) {
        s->setPicture(QPixmap());
        s->setBackColor(colorFromStored(form_.backColor));
    }
}

void frmSettei::cmdColor_Click(int index) {
    if (!settingsDialogs().chooseColor)
        return;
    // Button 1 is the background; the others map to styles, 0 to 0 and n to n-1, e.g. button 2 to
    // style 1 and button 5 to style 4. target refers into form_, so the assignment below changes
    // the form.
    qint32& target = index == 1 ? form_.backColor : form_.styles[size_t(index == 0 ? 0 : index - 1)].color;
    const std::optional<qint32> chosen = settingsDialogs().chooseColor(target, this);
    if (!chosen)
        return;
    target = *chosen;
    if (index == 1) {
        // Every sample shows the memo's background.
        for (SettingsSample* s : samples)
            s->setBackColor(colorFromStored(target));
    } else {
        applyStyle(index == 0 ? 0 : index - 1);
    }
}

void frmSettei::cmdFont_Click(int index) {
    if (!settingsDialogs().chooseFont)
        return;
    MemoStyle& m = form_.styles[size_t(index)];
    const std::optional<MemoStyle> chosen = settingsDialogs().chooseFont(m, this);
    if (!chosen)
        return;
    // The colour is kept from before the dialog, so a replacement font dialog cannot change it.
    const qint32 color = m.color;
    m = *chosen;
    m.color = color;
    applyStyle(index);
}

void frmSettei::cmdUseBackGrp_Click() {
    if (!settingsDialogs().choosePicture)
        return;
    const std::optional<QString> path =
        settingsDialogs().choosePicture(form_.backPicture, settei::texts::picturePattern, this);
    if (!path)
        return;
    QPixmap probe;
    // The file is test-loaded before it is taken; on failure any earlier picture is forgotten as
    // well.
    if (!probe.load(*path)) {
        platform::MsgBox(settei::texts::unusableFile);
        clearBackPicture();
        form_.backPicture.clear();
        return;
    }
    form_.backPicture = *path;
    // The path is kept but not shown while the picture box is off.
    if (chkUseBackGrp->isChecked())
        showBackPicture(*path);
}

void frmSettei::chkUseBackGrp_Click() {
    // With no picture chosen the box changes nothing on screen.
    if (form_.backPicture.isEmpty())
        return;
    if (chkUseBackGrp->isChecked() && fileExists(fromStoredPath(form_.backPicture))) {
        if (!showBackPicture(form_.backPicture)) {
            platform::MsgBox(settei::texts::brokenPicture);
            clearBackPicture();
        }
        // The colour button stays off even when the picture failed to load.
        cmdColor[1]->setEnabled(false);
    } else {
        clearBackPicture();
        cmdColor[1]->setEnabled(true);
    }
}

void frmSettei::cmdBackUp_Click(int index) {
    SettingsHooks& h = settingsHooks();
    // Counted before the backup or rebuild runs, for the report.
    const int total = h.dataFileCount ? h.dataFileCount() : int(gSchedules.colAllData.size());
    if (index == 0) {
        const int done = h.backUp ? h.backUp() : gSchedules.BackUp();
        platform::MsgBox(settei::backUpReport(total, done));
        return;
    }
    if (platform::MsgBox(settei::texts::reBuildWarning, platform::MsgButtons::YesNo,
                         platform::MsgIcon::Question) != platform::MsgResult::Yes)
        return;
    // Asks until the user cancels or gives a usable generation; AskAgain asks the question again.
    for (;;) {
        const settei::RestoreAnswer answer =
            settei::readRestoreAnswer(platform::InputBox(settei::texts::reBuildQuestion));
        if (answer.kind == settei::RestoreAnswer::Cancel)
            return;
        if (answer.kind == settei::RestoreAnswer::AskAgain)
            continue;
        const int done = h.reBuild ? h.reBuild(answer.generation) : gSchedules.ReBuild(answer.generation);
        platform::MsgBox(settei::reBuildReport(total, done));
        return;
    }
}

void frmSettei::save() {
    // The buttons are off while saving, so they cannot start a second save before this one ends.
    for (QPushButton* b : cmdOK)
        b->setEnabled(false);
    SettingsHooks& h = settingsHooks();
    const SettingsForm f = form();
    // One write for the whole window; the user hears of each one that fails.
    UserSettingsSave saving;
    // The memo's shown time is reset before its page is written and its erase timer is stopped
    // after.
    if (h.resetMemoViewTime)
        h.resetMemoViewTime();
    settei::saveMemoPage(f);
    if (h.stopMemoAutoErase)
        h.stopMemoAutoErase();
    if (h.applyHisyoFace)
        h.applyHisyoFace(1);
    settei::saveCalendarPage(f);
    if (h.calendarOpen && h.calendarOpen()) {
        // A calendar takes its automatic-close time when it opens.
        if (AutoCloseChanged && h.reopenCalendar)
            h.reopenCalendar();
        else if (h.redrawCalendar)
            h.redrawCalendar();
    }
    settei::saveOtherPage(f, Revive);
    // finish ends the shared write and returns the text to show, empty when there is nothing to
    // report.
    const QString failure = saving.finish();
    if (!failure.isEmpty())
        platform::MsgBox(failure, platform::MsgButtons::Ok, platform::MsgIcon::Exclamation);
    // What was saved is the new starting point of the open window.
    AutoCloseChanged = false;
    // The automatic-close choice just saved becomes the new starting point for AutoCloseChanged.
    autoCloseAtOpen_ = cmbAutoClose->currentIndex();
    Revive = false;
    for (QPushButton* b : cmdOK)
        b->setEnabled(true);
}

void frmSettei::cmdOK_Click(int index) {
    // Index 0 saves and closes, 1 only closes, 2 only saves.
    if (index == 0 || index == 2)
        save();
    if (index == 0 || index == 1)
        close();
}

void frmSettei::keyPressEvent(QKeyEvent* event) {
    // Ctrl+Enter acts as これでよし anywhere in the window.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & Qt::ControlModifier)) {
        cmdOK_Click(0);
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmSettei::reject() {
    // Escape goes through close, so closeEvent stores the position and a window from openWindow is
    // deleted; QDialog's own reject would only hide it.
    close();
}

void frmSettei::closeEvent(QCloseEvent* event) {
    SaveFormPosition(*this);
    event->accept();
}

} // namespace rupa
