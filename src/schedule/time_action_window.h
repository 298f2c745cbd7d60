#pragma once
// frmWriteTimeYotei: asks what to do when a timed schedule comes due (when,
// and what) and returns it as a timed-action string. While it asks, every
// other window of the program is disabled.
#include "schedule/time_action.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;

namespace rupa {

class frmWriteTimeYotei : public QWidget {
    Q_OBJECT
public:
    // The modal call: shows the dialog for current and returns the new string.
    static QString TimeYotei(const QString& current);
    // The dialog while TimeYotei runs, or nullptr.
    static frmWriteTimeYotei* current();

    int lead = 0;   // minutes before the time
    QString action; // what to do
    bool okPressed = false;

    QComboBox* cmbTime = nullptr;
    QLineEdit* lblAction = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdTest = nullptr;
    QPushButton* Command2 = nullptr;
    QMenu* mnuAction = nullptr;
    QAction* mnuNanimosinai = nullptr;
    QAction* mnuJikandesuyo = nullptr;
    QMenu* mnuMPlayWav = nullptr;
    std::vector<QAction*> mnuPLayWav; // one per ".wav" file found; tag: the file name
    QAction* mnuHelp = nullptr;
    QAction* mnuSiraseru = nullptr;
    QAction* mnuExecFile = nullptr;
    QAction* mnuWriteMail = nullptr;
    QAction* mnuExecCommand = nullptr;

    // Lists the program folder's ".wav" files into the sound submenu.
    void buildSoundMenu();
    void ShowActionText();
    // The string the dialog stands at now.
    QString result() const { return joinTimedAction(lead, action); }

signals:
    // OK pressed or the close box used.
    void answered();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    frmWriteTimeYotei();
    void load(const QString& current);
    void popupActionMenu();
    void chooseFile();
    void chooseMail();
    void chooseCommand();
    void test();
    bool finishing_ = false;
};

} // namespace rupa
