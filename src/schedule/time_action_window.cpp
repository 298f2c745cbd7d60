/*
 * Runs the time action dialog as a blocking call. TimeYotei builds the dialog, loads the current
 * timed-action string into lead and action, and disables the program's other visible windows. It
 * then spins a local event loop until OK, the close box or the dialog's destruction ends it. While
 * the dialog is open, the combo box sets lead, and the action menu and its choosers set action,
 * each followed by ShowActionText to refresh the read-only field; the answer is
 * joinTimedAction(lead, action), read back through result(). gDialog lets other code reach the
 * running dialog through current(), and finishing_ tells TimeYotei's own close apart from the
 * user's.
 */
#include "schedule/time_action_window.h"

#include "app/form_position_window.h"

#include "app/globals.h"
#include "platform/message_box.h"
#include "schedule/write_window.h"
#include "secretary/alarm_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

namespace rupa {

namespace {

// A QPointer becomes null once the dialog is destroyed, so current() returns nullptr instead of a
// deleted dialog.
QPointer<frmWriteTimeYotei> gDialog;

// Disables every shown window but keep; gives back the ones it disabled.
std::vector<QPointer<QWidget>> disableOthers(QWidget* keep) {
    std::vector<QPointer<QWidget>> disabled;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // Windows that are already hidden or disabled are left alone, so the later restore
        // re-enables only the windows this call disabled.
        if (w == keep || !w->isVisible() || !w->isEnabled())
            continue;
        w->setEnabled(false);
        disabled.emplace_back(w);
    }
    return disabled;
}

} // namespace

frmWriteTimeYotei* frmWriteTimeYotei::current() {
    return gDialog.data();
}

QString frmWriteTimeYotei::TimeYotei(const QString& current) {
    // Taken before the dialog exists, because showing the dialog changes the active window.
    QWidget* opener = QApplication::activeWindow();
    auto* dialog = new frmWriteTimeYotei;
    gDialog = dialog;
    dialog->load(current);
    placeOverOpener(*dialog, opener);
    // Done after placing the dialog but before showing it, and with the dialog passed as keep, so
    // the dialog itself stays enabled.
    std::vector<QPointer<QWidget>> disabled = disableOthers(dialog);
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    QEventLoop loop;
    connect(dialog, &frmWriteTimeYotei::answered, &loop, &QEventLoop::quit);
    connect(dialog, &QObject::destroyed, &loop, &QEventLoop::quit);
    QPointer<frmWriteTimeYotei> guard(dialog);
    // If OK was already answered before the loop existed, answered has fired and will not fire
    // again, so exec would never return; the loop is skipped in that case.
    if (!dialog->okPressed)
        loop.exec();
    // A dialog that was destroyed while waiting yields joinTimedAction(0, empty string), which is
    // "000".
    const QString result = guard ? guard->result() : joinTimedAction(0, QString());
    // The QPointers skip any window deleted while the dialog was open.
    for (const QPointer<QWidget>& w : disabled)
        if (w)
            w->setEnabled(true);
    // Closes the current alarm window, such as one that the test button opened, before the call
    // returns.
    frmAlarm::closeCurrent();
    if (guard) {
        // Set before close so that closeEvent accepts the close instead of treating it as another
        // OK.
        guard->finishing_ = true;
        guard->close();
        guard->deleteLater();
    }
    return result;
}

frmWriteTimeYotei::frmWriteTimeYotei() {
    const TimeActionTexts& t = timeActionTexts();
    setObjectName(QStringLiteral("frmWriteTimeYotei"));
    setWindowTitle(t.title);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setFixedSize(360, 112);

    cmbTime = new QComboBox(this);
    cmbTime->setObjectName(QStringLiteral("cmbTime"));
    cmbTime->addItems(t.leadItems);
    cmbTime->setGeometry(10, 12, 120, 24);
    auto* ni = new QLabel(t.ni, this);
    ni->setGeometry(134, 14, 20, 20);
    lblAction = new QLineEdit(this);
    lblAction->setObjectName(QStringLiteral("lblAction"));
    lblAction->setReadOnly(true);
    lblAction->setGeometry(10, 44, 300, 24);
    lblAction->installEventFilter(this);
    Command1 = new QPushButton(QStringLiteral("..."), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(314, 44, 36, 24);
    cmdTest = new QPushButton(QStringLiteral("テスト"), this);
    cmdTest->setObjectName(QStringLiteral("cmdTest"));
    cmdTest->setGeometry(170, 78, 86, 26);
    Command2 = new QPushButton(QStringLiteral("OK"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setDefault(true);
    Command2->setGeometry(264, 78, 86, 26);

    mnuAction = new QMenu(t.menuAction, this);
    mnuAction->setObjectName(QStringLiteral("mnuAction"));
    mnuNanimosinai = mnuAction->addAction(t.menuNothing);
    mnuJikandesuyo = mnuAction->addAction(t.menuJikandesuyo);
    mnuJikandesuyo->setVisible(false); // kept for stored strings; no longer offered
    mnuMPlayWav = mnuAction->addMenu(t.menuSound);
    mnuMPlayWav->setObjectName(QStringLiteral("mnuMPlayWav"));
    mnuMPlayWav->addSeparator();
    mnuHelp = mnuMPlayWav->addAction(t.menuHelp);
    mnuSiraseru = mnuAction->addAction(t.menuWindow);
    mnuExecFile = mnuAction->addAction(t.menuFile);
    mnuWriteMail = mnuAction->addAction(t.menuMail);
    mnuExecCommand = mnuAction->addAction(t.menuCommand);

    // activated fires only on a user choice, not on load's setCurrentIndex, so a stored lead that
    // is not in the list, such as 7, is kept until the user picks an item; the item index maps
    // through kLeadChoices, so item 3 gives 30.
    connect(cmbTime, &QComboBox::activated, this, [this](int item) { lead = kLeadChoices[item]; });
    connect(Command1, &QPushButton::clicked, this, &frmWriteTimeYotei::popupActionMenu);
    connect(cmdTest, &QPushButton::clicked, this, &frmWriteTimeYotei::test);
    // okPressed is set before answered so that TimeYotei can tell an answer arrived even if its
    // loop had not started yet.
    connect(Command2, &QPushButton::clicked, this, [this] {
        okPressed = true;
        emit answered();
    });
    connect(mnuNanimosinai, &QAction::triggered, this, [this] {
        action.clear();
        ShowActionText();
    });
    connect(mnuJikandesuyo, &QAction::triggered, this, [this] {
        action = QStringLiteral("Jikandesuyo");
        ShowActionText();
    });
    connect(mnuSiraseru, &QAction::triggered, this, [this] {
        action = QStringLiteral("SiraseruDake");
        ShowActionText();
    });
    connect(mnuHelp, &QAction::triggered, this, [] {
        platform::MsgBox(timeActionTexts().helpText, platform::MsgButtons::Ok,
                         platform::MsgIcon::Information);
    });
    connect(mnuExecFile, &QAction::triggered, this, &frmWriteTimeYotei::chooseFile);
    connect(mnuWriteMail, &QAction::triggered, this, &frmWriteTimeYotei::chooseMail);
    connect(mnuExecCommand, &QAction::triggered, this, &frmWriteTimeYotei::chooseCommand);
}

void frmWriteTimeYotei::load(const QString& current) {
    const TimedAction a = splitTimedAction(current);
    lead = a.lead;
    action = a.action;
    // leadItemOf maps an unlisted lead to item 0 for display only; lead itself keeps the stored
    // value.
    cmbTime->setCurrentIndex(leadItemOf(lead));
    ShowActionText();
}

void frmWriteTimeYotei::ShowActionText() {
    lblAction->setText(rupa::ShowActionText(action));
}

void frmWriteTimeYotei::buildSoundMenu() {
    // Lists files only, sorted by name, and reads the folder again each time the menu is built.
    const QStringList files =
        QDir(gProgramFolder).entryList({QStringLiteral("*.wav")}, QDir::Files, QDir::Name);
    // Entries are reused by position, and new ones are created only when there are more files than
    // before; surplus entries are hidden, not deleted, so their connections stay valid.
    for (size_t n = 0; n < size_t(files.size()); ++n) {
        if (n >= mnuPLayWav.size()) {
            auto* entry = new QAction(mnuMPlayWav);
            // File entries stand before the separator and the help entry.
            mnuMPlayWav->insertAction(mnuMPlayWav->actions().value(int(mnuPLayWav.size())), entry);
            connect(entry, &QAction::triggered, this, [this, entry] {
                // Reads the entry's data when it is triggered, so a reused entry acts on whatever
                // file it was given last.
                action = QStringLiteral("PlayWav:") + entry->data().toString();
                ShowActionText();
            });
            mnuPLayWav.push_back(entry);
        }
        QAction* entry = mnuPLayWav[n];
        // The file name goes into data for the action string, and the caption goes into the text.
        entry->setData(files[qsizetype(n)]);
        entry->setText(soundCaption(files[qsizetype(n)]));
        entry->setVisible(true);
    }
    for (size_t n = size_t(files.size()); n < mnuPLayWav.size(); ++n)
        mnuPLayWav[n]->setVisible(false);
}

void frmWriteTimeYotei::popupActionMenu() {
    buildSoundMenu();
    // exec blocks until the menu closes; the field is then redrawn from action.
    mnuAction->exec(Command1->mapToGlobal(QPoint(0, Command1->height())));
    ShowActionText();
}

void frmWriteTimeYotei::chooseFile() {
    const auto& choose = writeWindowHooks().chooseFile;
    // When the hook is set, it replaces the file dialog.
    const QString file =
        choose ? choose(this) : QFileDialog::getOpenFileName(this, QString(), gProgramFolder);
    // A cancelled dialog gives an empty path, which fileAction turns into no action.
    action = fileAction(file);
    ShowActionText();
}

void frmWriteTimeYotei::chooseMail() {
    const TimeActionTexts& t = timeActionTexts();
    // A cancelled or empty answer clears the action.
    action = mailAction(platform::InputBox(t.mailPrompt, t.mailTitle).value_or(QString()));
    ShowActionText();
}

void frmWriteTimeYotei::chooseCommand() {
    const TimeActionTexts& t = timeActionTexts();
    // The command is stored exactly as typed, with no prefix, so ShowActionText shows it with the
    // run suffix unless it already starts with "Start ".
    action = platform::InputBox(t.commandPrompt, t.commandTitle).value_or(QString());
    ShowActionText();
}

void frmWriteTimeYotei::test() {
    OneData record;
    record.Naiyou = timeActionTexts().testRecordText;
    // Three spaces stand where a stored string's lead digits go, so the action starts at the same
    // offset as in a stored string.
    frmAlarm::SETUP(record, QStringLiteral("   ") + action);
}

void frmWriteTimeYotei::closeEvent(QCloseEvent* event) {
    if (finishing_) {
        event->accept();
        return;
    }
    // The close box answers like OK; TimeYotei then closes the dialog.
    okPressed = true;
    // Ignored so that the dialog stays open until TimeYotei closes it with finishing_ set.
    event->ignore();
    emit answered();
}

bool frmWriteTimeYotei::eventFilter(QObject* watched, QEvent* event) {
    // A click on the read-only field opens the same menu as the "..." button, and the release
    // event is consumed.
    if (watched == lblAction && event->type() == QEvent::MouseButtonRelease) {
        popupActionMenu();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace rupa
