#pragma once
// frmAlarm: the window that says a schedule's time has come. There is one;
// a new alarm while it shows replaces its text and action. Its sound loops
// until it closes. A command action runs instead and the window never shows.
#include "data/one_data.h"
#include "secretary/alarm_action.h"

#include <QDateTime>
#include <QIcon>
#include <QPointer>
#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

namespace rupa {

class frmAlarm : public QWidget {
    Q_OBJECT
public:
    // The open alarm window, or nullptr.
    static frmAlarm* current();
    // Shows the alarm for record with entry (made on demand). The window's
    // icon is the secretary's face for windows (set by the tray form).
    // due: the minute the alarm was due; invalid for now.
    static void SETUP(const OneData& record, const QString& entry, const QDateTime& due = QDateTime());
    static void setFaceIcon(const QIcon& icon);
    // Closes the open alarm window, if any (the action dialog closes its test).
    static void closeCurrent();

    OneData tmpDat;
    QString tmpCom;
    QString action; // the entry without its lead minutes
    const AlarmPlan& plan() const { return plan_; }

    QFrame* fmeExp = nullptr;
    QLabel* lblDate = nullptr;
    QLabel* lblExp = nullptr;
    QPushButton* Command1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    frmAlarm();
    // False when the alarm ran a command and shows no window.
    bool setup(const OneData& record, const QString& entry, const QDateTime& due);
    void layoutControls();
    AlarmPlan plan_;
    bool looping_ = false;
};

} // namespace rupa
