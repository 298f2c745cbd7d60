/*
 * Drives the setup wizard and the removal dialog without a user and saves pictures of them as PNG
 * files. takeScreenshots points HOME and the XDG folders at a temporary directory, prepares the
 * state, and steps through the wizard pages. YesPrompter agrees to every question and NoLauncher
 * starts nothing. The removal dialog then runs on the installation the wizard just made. waitFor
 * keeps the event loop running until a condition holds or a timeout passes, and save grabs a
 * window once pending events are handled; the result is 0 only when every save and every counted
 * wait succeeded.
 */
#include "setup/screenshots.h"

#include "setup/removal_dialog.h"
#include "setup/setup_wizard.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QWidget>
#include <cstdio>

namespace setup {

namespace {

// Answers every question with yes, as a user going straight through would.
class YesPrompter : public Prompter {
public:
    Answer ask(const QString& text, const QString&, Icon, Buttons buttons) override {
        std::fprintf(stderr, "setup: %s\n", qPrintable(text));
        // Gives Ok for Ok and OkCancel questions and Yes for the rest, so the removal deletes
        // every leftover file it asks about.
        return buttons == Buttons::Ok || buttons == Buttons::OkCancel ? Answer::Ok : Answer::Yes;
    }
};

class NoLauncher : public Launcher {
public:
    // Does nothing, so no installed program or document is started or opened during the run.
    void start(const QString&, const QString&) override {}
    void open(const QString&) override {}
};

// Polls done, processing events for up to 20 ms between polls; it returns false only when done is
// still false after more than ms milliseconds.
bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

bool save(QWidget& window, const QString& path) {
    // Lets pending paint events run so the grab shows the window's latest state.
    QApplication::processEvents();
    const bool ok = window.grab().save(path, "PNG");
    if (!ok)
        std::fprintf(stderr, "setup: cannot write %s\n", qPrintable(path));
    return ok;
}

} // namespace

int takeScreenshots(const QString& programPath, const QString& folder) {
    QDir().mkpath(folder);
    const QString out = QDir(folder).absolutePath() + QLatin1Char('/');
    // A home of its own: nothing of the user's menu, desktop or settings is touched.
    QTemporaryDir world;
    if (!world.isValid())
        return 1;
    const QString home = world.path() + QStringLiteral("/home");
    QDir().mkpath(home + QStringLiteral("/Desktop"));
    // The variables must be set before Places::fromEnvironment reads them.
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
    const Places places = Places::fromEnvironment();
    std::optional<SetupState> state = prepareState(programPath, places.dataHome);
    if (!state) {
        std::fprintf(stderr, "setup: %s\n", qPrintable(kBrokenInfoMessage));
        return 1;
    }
    YesPrompter prompter;
    NoLauncher launcher;
    bool ok = true;
    {
        SetupWizard wizard(*state, places, prompter, launcher);
        wizard.show();
        // save comes before "&& ok" so each picture is still written after an earlier failure.
        ok = save(wizard, out + QStringLiteral("setup-folder.png")) && ok;
        wizard.next();
        ok = save(wizard, out + QStringLiteral("setup-options.png")) && ok;
        wizard.next();
        auto* copy = static_cast<CopyPage*>(wizard.page(SetupWizard::kCopyPage));
        // Halfway through the copying.
        waitFor([&] { return copy->progress()->value() * 2 >= copy->progress()->maximum(); }, 120000);
        ok = save(wizard, out + QStringLiteral("setup-copying.png")) && ok;
        ok = waitFor([&] { return copy->isComplete(); }, 300000) && ok;
        // The wizard is destroyed at the end of this block, before the removal dialog opens.
        wizard.hide();
    }
    SetupState removal = *state;
    removal.installDir = state->installDir;
    RemovalDialog dialog(removal, places, prompter);
    dialog.show();
    // The picture is taken only after the dialog reports it has finished.
    ok = waitFor([&] { return dialog.finished(); }, 120000) && ok;
    ok = save(dialog, out + QStringLiteral("uninstall.png")) && ok;
    return ok ? 0 : 1;
}

} // namespace setup
