#pragma once
// The installation wizard: the folder page, the shortcut page and the copy
// page, forward only. The pages ask and show; the Installer does the work.
#include "setup/installer.h"

#include <QWizard>
#include <QWizardPage>
#include <functional>

class QCheckBox;
class QFont;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace setup {

// The font of the setup program's windows.
QFont setupFont();

// What Finish starts: the main program, and the document to open after it.
class Launcher {
public:
    virtual ~Launcher() = default;
    virtual void start(const QString& program, const QString& workingDir) = 0;
    virtual void open(const QString& target) = 0;
};

class DesktopLauncher : public Launcher {
public:
    void start(const QString& program, const QString& workingDir) override;
    void open(const QString& target) override;
};

class SetupWizard;

class FolderPage : public QWizardPage {
    Q_OBJECT
public:
    explicit FolderPage(SetupWizard& wizard);
    void initializePage() override;
    bool validatePage() override;
    int nextId() const override;
    QLineEdit* edit() const { return edit_; }

private:
    void browse();
    SetupWizard& wizard_;
    QLineEdit* edit_;
    QPushButton* browse_;
};

class ShortcutPage : public QWizardPage {
    Q_OBJECT
public:
    explicit ShortcutPage(SetupWizard& wizard);
    bool validatePage() override;
    QCheckBox* startMenu() const { return startMenu_; }
    QCheckBox* desktop() const { return desktop_; }

private:
    SetupWizard& wizard_;
    QCheckBox* startMenu_;
    QCheckBox* desktop_;
};

class CopyPage : public QWizardPage {
    Q_OBJECT
public:
    explicit CopyPage(SetupWizard& wizard);
    void initializePage() override;
    bool isComplete() const override { return done_; }
    QProgressBar* progress() const { return progress_; }
    QLabel* status() const { return status_; }

private:
    void runNextStep();
    SetupWizard& wizard_;
    QLabel* status_;
    QProgressBar* progress_;
    QLabel* removeHint_;
    int step_ = 0;
    bool done_ = false;
};

class SetupWizard : public QWizard {
    Q_OBJECT
public:
    enum PageId { kFolderPage = 0, kShortcutPage = 1, kCopyPage = 2 };
    SetupWizard(SetupState& state, Places places, Prompter& prompter, Launcher& launcher);

    SetupState& state() { return state_; }
    Installer& installer() { return installer_; }
    Prompter& prompter() { return prompter_; }
    bool wantStartMenu = true;
    bool wantDesktop = false;
    // The free space the folder page weighs (a tenth of it, see freeTenth).
    std::function<quint64(const QString&)> freeSpace = freeTenthAt;
    // The folder picker of the browse button; an empty answer keeps the text.
    std::function<QString(const QString& start)> pickFolder;

    void done(int result) override;
    // Closing the wizard while it copies would leave half an installation.
    void reject() override;

private:
    SetupState& state_;
    Installer installer_;
    Prompter& prompter_;
    Launcher& launcher_;
};

} // namespace setup
