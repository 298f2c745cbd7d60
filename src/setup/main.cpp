// setup: installs the product its setup information file describes, and
// removes it again. Shares nothing with the product itself.
//
//   setup            the installation wizard
//   setup /r         removal request (what the uninstall entry starts)
//   setup x PATH     removal run, started by the request from a copy outside
//                    the installation folder; PATH is the setup program in it
//   setup --screenshots DIR
//                    pictures of the wizard and the removal window, from an
//                    installation into a private home that is removed again
#include "setup/installer.h"
#include "setup/removal_dialog.h"
#include "setup/remover.h"
#include "setup/screenshots.h"
#include "setup/setup_wizard.h"
#include "setup/widgets_prompter.h"

#include <QApplication>
#include <QDir>
#include <QProcess>

using namespace setup;

namespace {

int requestRemoval(const SetupState& state, Prompter& prompter) {
    if (prompter.ask(removalQuestion(state.info), state.info.title, Icon::Information, Buttons::OkCancel) !=
        Answer::Ok)
        return 0;
    const QString tempRoot = QDir::tempPath();
    const QString copy = copyForRemoval(state.exePath, tempRoot);
    if (copy.isEmpty() || !QProcess::startDetached(copy, {QStringLiteral("x"), state.exePath}, tempRoot)) {
        deleteRemovalCopy(copy, tempRoot);
        prompter.tell(kRemoveStartFailed, state.info.title);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.value(1) == QLatin1String("--screenshots") && args.size() == 3)
        return takeScreenshots(QCoreApplication::applicationFilePath(), args[2]);
    QString mode = args.value(1);
    if (mode.startsWith(QLatin1Char('/')))
        mode.remove(0, 1);
    const QChar choice = mode.isEmpty() ? QChar() : mode[0];
    WidgetsPrompter prompter;
    const Places places = Places::fromEnvironment();

    QString programPath = QCoreApplication::applicationFilePath();
    const bool removalRun = choice == QLatin1Char('x');
    if (removalRun)
        programPath = mode.size() > 2 ? mode.mid(2) : args.value(2);
    std::optional<SetupState> state = prepareState(programPath, places.dataHome);
    if (!state) {
        prompter.tell(kBrokenInfoMessage, QString());
        return 1;
    }
    if (removalRun) {
        state->installDir = state->sourceDir;
        RemovalDialog dialog(*state, places, prompter);
        dialog.exec();
        // Done: the copy made for the removal goes with its private folder.
        deleteRemovalCopy(QCoreApplication::applicationFilePath(), QDir::tempPath());
        return 0;
    }
    if (choice == QLatin1Char('r') || choice == QLatin1Char('R'))
        return requestRemoval(*state, prompter);
    proposePreviousFolder(*state, places);
    DesktopLauncher launcher;
    SetupWizard wizard(*state, places, prompter, launcher);
    wizard.show();
    return app.exec() == 0 && wizard.result() == QDialog::Accepted ? 0 : 1;
}
