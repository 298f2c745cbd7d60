/*
 * Runs an installation as a three-page wizard: the folder page checks and records the target
 * folder, the shortcut page records the two shortcut choices, and the copy page drives the
 * Installer one step at a time. Pages reach shared data only through the SetupWizard reference
 * they are built with, which hands out the SetupState, Installer and Prompter and holds the
 * shortcut flags. A resident program skips the shortcut page, so the flags keep the wizard's
 * defaults. After Finish is accepted the wizard starts the installed program and, if one is set,
 * opens a document or address.
 */
#include "setup/setup_wizard.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace setup {

// The family list is tried in order and ends with the application's default family, so a system
// without the listed fonts still gets a usable one; the size is fixed rather than taken from the
// system.
QFont setupFont() {
    QFont font;
    // The Japanese desktop font the windows were drawn for, or the system's own.
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"), font.family()});
    font.setPointSize(9);
    return font;
}

void DesktopLauncher::start(const QString& program, const QString& workingDir) {
    QProcess::startDetached(program, {}, workingDir);
}

void DesktopLauncher::open(const QString& target) {
    // A target containing "://" is parsed as a URL; anything else, such as a bare folder or file
    // path, becomes a file URL so the desktop opens it with its default handler.
    const QUrl url = target.contains(QLatin1String("://")) ? QUrl(target) : QUrl::fromLocalFile(target);
    QDesktopServices::openUrl(url);
}

// Only builds the widgets; the field is filled in initializePage, so each visit to the page shows
// the SetupState folder of that moment rather than the one at construction.
FolderPage::FolderPage(SetupWizard& wizard) : wizard_(wizard) {
    const QString title = wizard.state().info.title;
    auto* layout = new QVBoxLayout(this);
    auto* note = new QLabel(QStringLiteral("注意："), this);
    auto* old = new QLabel(
        QStringLiteral("古いバージョンが起動されている場合は終了させてから「次へ」を押してください。"), this);
    old->setWordWrap(true);
    auto* prompt = new QLabel(title + QStringLiteral("のインストール先を指定してください"), this);
    edit_ = new QLineEdit(this);
    edit_->setMaxLength(259);
    edit_->setAccessibleName(QStringLiteral("インストール先"));
    prompt->setBuddy(edit_);
    browse_ = new QPushButton(QStringLiteral("参照(&B)..."), this);
    browse_->setAccessibleName(QStringLiteral("参照"));
    layout->addWidget(note);
    layout->addWidget(old);
    layout->addSpacing(16);
    layout->addWidget(prompt);
    auto* row = new QHBoxLayout;
    row->addWidget(edit_, 1);
    row->addWidget(browse_);
    layout->addLayout(row);
    layout->addStretch(1);
    connect(browse_, &QPushButton::clicked, this, &FolderPage::browse);
}

void FolderPage::initializePage() {
    // Re-reads the state each time the page is entered, so the folder set before the wizard ran
    // shows.
    edit_->setText(wizard_.state().installDir);
}

void FolderPage::browse() {
    // The dialog always starts at the home folder, not at the folder typed in the field.
    const QString start = QDir::homePath();
    // When pickFolder is set it is asked instead of the platform dialog; either one returning an
    // empty string leaves the field unchanged.
    const QString chosen = wizard_.pickFolder
                               ? wizard_.pickFolder(start)
                               : QFileDialog::getExistingDirectory(this, QStringLiteral("参照"), start);
    if (!chosen.isEmpty())
        edit_->setText(chosen.endsWith(QLatin1Char('/')) ? chosen : chosen + QLatin1Char('/'));
}

// Each check that fails keeps the user on the page: first the text's own problems, then a real
// creation test in the folder, then free space. state.installDir is written only when all of them
// pass, so a rejected folder never reaches the copy page.
bool FolderPage::validatePage() {
    SetupState& state = wizard_.state();
    Prompter& prompter = wizard_.prompter();
    const QString title = state.info.title;
    const QString dir = installDirFromText(edit_->text());
    const QString problem = installDirProblem(dir);
    if (!problem.isEmpty()) {
        prompter.tell(problem, title);
        return false;
    }
    if (!testFolderCreation(dir, prompter, title))
        return false;
    const quint64 free = wizard_.freeSpace(dir);
    // By short-circuit the question is only asked when free space is below kFreeTenthLimit; Yes
    // goes on despite low space, No keeps the user on the page.
    if (free < kFreeTenthLimit &&
        prompter.ask(lowSpaceQuestion(free), title, Icon::Question, Buttons::YesNo) == Answer::No)
        return false;
    state.installDir = dir;
    return true;
}

int FolderPage::nextId() const {
    // Resident installs go straight to copying, leaving wantStartMenu true and wantDesktop false
    // from the wizard's defaults; other installs pass through the shortcut page, whose default
    // next page is the copy page by id order.
    return wizard_.state().info.resident ? SetupWizard::kCopyPage : SetupWizard::kShortcutPage;
}

ShortcutPage::ShortcutPage(SetupWizard& wizard) : wizard_(wizard) {
    auto* layout = new QVBoxLayout(this);
    startMenu_ = new QCheckBox(QStringLiteral("スタートメニューに登録する"), this);
    // The start-menu box starts checked and the desktop box unchecked, matching the wizard's
    // wantStartMenu and wantDesktop defaults.
    startMenu_->setChecked(true);
    startMenu_->setAccessibleName(startMenu_->text());
    desktop_ = new QCheckBox(QStringLiteral("デスクトップにショットカットを作成する"), this);
    desktop_->setAccessibleName(desktop_->text());
    layout->addWidget(startMenu_);
    layout->addWidget(desktop_);
    layout->addStretch(1);
}

bool ShortcutPage::validatePage() {
    // The choices are copied only when Next is accepted, so toggling the boxes without leaving the
    // page changes nothing.
    wizard_.wantStartMenu = startMenu_->isChecked();
    wizard_.wantDesktop = desktop_->isChecked();
    return true;
}

CopyPage::CopyPage(SetupWizard& wizard) : wizard_(wizard) {
    auto* layout = new QVBoxLayout(this);
    status_ = new QLabel(QStringLiteral("ファイルをコピーしています..."), this);
    status_->setWordWrap(true);
    progress_ = new QProgressBar(this);
    progress_->setAccessibleName(QStringLiteral("コピーの進み具合"));
    removeHint_ = new QLabel(QStringLiteral("このソフトを削除するにはコントロールパネルの"
                                            "「アプリケーションの追加と削除」を使ってください。"),
                             this);
    removeHint_->setWordWrap(true);
    // The removal hint stays hidden until the last step has run.
    removeHint_->hide();
    layout->addWidget(status_);
    layout->addWidget(progress_);
    layout->addStretch(1);
    layout->addWidget(removeHint_);
}

void CopyPage::initializePage() {
    // Resetting the counter and the flag lets the page start over if it is entered again.
    step_ = 0;
    done_ = false;
    // Only Finish remains, and QWizard keeps it disabled while isComplete() returns false.
    wizard_.setButtonLayout({QWizard::Stretch, QWizard::FinishButton});
    // The page shows before the first file is copied.
    QTimer::singleShot(300, this, &CopyPage::runNextStep);
}

// Runs one Installer step per call and queues itself for the next. With lastStep() at 3, the range
// is 0..3, steps 0, 1, 2 and 3 run with bar values 1, 2, 3 and 3, and after step 3 step_ becomes
// 4, which ends the loop: lastStep()+1 steps in all.
void CopyPage::runNextStep() {
    Installer& installer = wizard_.installer();
    if (step_ == 0)
        progress_->setRange(0, installer.lastStep());
    installer.runStep(step_, wizard_.wantStartMenu, wizard_.wantDesktop);
    // std::min keeps the value for the final step inside the range set at step 0.
    progress_->setValue(std::min(step_ + 1, installer.lastStep()));
    ++step_;
    if (step_ > installer.lastStep()) {
        progress_->hide();
        status_->setText(QStringLiteral("インストールが完了しました。「完了」を押すと起動します。"));
        removeHint_->show();
        done_ = true;
        // The signal makes QWizard read isComplete() again and enable Finish.
        emit completeChanged();
        return;
    }
    // The queued call returns to the event loop between steps, so the bar and label repaint
    // instead of the steps running as one long recursion.
    QMetaObject::invokeMethod(this, &CopyPage::runNextStep, Qt::QueuedConnection);
}

// The pages are built after the members are initialised because each page's constructor already
// reads the wizard, e.g. FolderPage reads state().info.title.
SetupWizard::SetupWizard(SetupState& state, Places places, Prompter& prompter, Launcher& launcher)
    : state_(state), installer_(state, std::move(places), prompter), prompter_(prompter),
      launcher_(launcher) {
    setFont(setupFont());
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::NoBackButtonOnStartPage);
    setOption(QWizard::NoBackButtonOnLastPage);
    setOption(QWizard::NoCancelButtonOnLastPage);
    // Cancel is offered on the first pages; CopyPage replaces this layout with Finish alone.
    setButtonLayout({QWizard::Stretch, QWizard::NextButton, QWizard::CancelButton});
    setButtonText(QWizard::NextButton, QStringLiteral("次へ(&N) >"));
    setButtonText(QWizard::FinishButton, QStringLiteral("完了"));
    setButtonText(QWizard::CancelButton, QStringLiteral("キャンセル"));
    for (QWizard::WizardButton b : {QWizard::NextButton, QWizard::FinishButton, QWizard::CancelButton})
        button(b)->setAccessibleName(buttonText(b));
    setWindowTitle(state.info.title + QStringLiteral("のインストール"));
    setPage(kFolderPage, new FolderPage(*this));
    setPage(kShortcutPage, new ShortcutPage(*this));
    setPage(kCopyPage, new CopyPage(*this));
    setStartId(kFolderPage);
    resize(480, 320);
    // Centres the window on the primary screen's available area: for a 1920 by 1040 area at 0,0
    // and the 480 by 320 window it moves to 720,360. Without a primary screen the window stays
    // where Qt puts it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->availableGeometry();
        move(r.x() + (r.width() - width()) / 2, r.y() + (r.height() - height()) / 2);
    }
}

void SetupWizard::reject() {
    // The Cancel button, Escape and closing the window all end up in reject(); while copying is
    // unfinished they are ignored.
    if (currentId() == kCopyPage && !page(kCopyPage)->isComplete())
        return;
    QWizard::reject();
}

void SetupWizard::done(int result) {
    // The dialog closes first, so the program is started after the wizard has gone.
    QWizard::done(result);
    // A cancelled run launches nothing.
    if (result != QDialog::Accepted)
        return;
    const SetupState::Resolved main = state_.resolve(1);
    // The program started is the destination that resolve(1) gives, with the install folder as its
    // working directory.
    launcher_.start(main.destination, state_.installDir);
    const QString open = state_.info.open;
    if (open.isEmpty())
        return;
    // A value with "://" or a leading '/' is used as given; any other, such as "readme.txt", is
    // joined to the install folder by plain concatenation.
    const bool address = open.contains(QLatin1String("://")) || open.startsWith(QLatin1Char('/'));
    launcher_.open(address ? open : state_.installDir + open);
}

} // namespace setup
