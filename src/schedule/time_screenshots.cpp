// Pictures of the time settings: the editor's time bar with both knobs, the
// time action dialog with its menu open, and the alarm window.
#include "schedule/schedule_screenshots.h"
#include "schedule/time_action_window.h"
#include "schedule/write_window.h"
#include "secretary/alarm_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace rupa {

namespace {

// Writes the picture as a PNG file named name inside folder; returns false when it cannot be
// written, which the caller counts as a failure.
bool save(const QPixmap& picture, const QString& folder, const QString& name) {
    return picture.save(folder + QLatin1Char('/') + name, "PNG");
}

// The dialog with its action menu and sound submenu open, in one picture.
QPixmap dialogWithMenu(frmWriteTimeYotei& d) {
    d.buildSoundMenu();
    // Just under the "..." button, in the dialog's coordinates; the same point also places the
    // menu in the combined picture.
    const QPoint at = d.Command1->mapTo(&d, QPoint(0, d.Command1->height()));
    // Uses popup rather than exec so that the code continues while the menu is shown.
    d.mnuAction->popup(d.mapToGlobal(at));
    // Lets the menu lay itself out before its entry geometry is read.
    QApplication::processEvents();
    // The top of the sound entry inside the menu, which is where the submenu is drawn.
    const int subTop = d.mnuAction->actionGeometry(d.mnuMPlayWav->menuAction()).top();
    // The submenu is never opened, so it is sized by hand before it is grabbed.
    d.mnuMPlayWav->adjustSize();
    d.mnuMPlayWav->resize(d.mnuMPlayWav->sizeHint());
    const QPixmap dialog = d.grab();
    const QPixmap menu = d.mnuAction->grab();
    const QPixmap sub = d.mnuMPlayWav->grab();
    // Large enough for both the dialog and the menu with the submenu to its right: a menu 200 wide
    // at x 10 with a 180-wide submenu needs a width of 390.
    QPixmap all(std::max(dialog.width(), at.x() + menu.width() + sub.width()),
                std::max(at.y() + menu.height(), at.y() + subTop + sub.height()));
    all.fill(Qt::white);
    QPainter p(&all);
    p.drawPixmap(0, 0, dialog);
    p.drawPixmap(at, menu);
    p.drawPixmap(at + QPoint(menu.width(), subTop), sub);
    d.mnuAction->hide();
    return all;
}

} // namespace

int takeTimeScreenshots(const QString& folder, DATACLASS* file, const QDate& day) {
    int failures = 0;
    QPointer<frmWriteNew> editor = frmWriteNew::open();
    editor->move(40, 40);
    editor->SETUP(day, day, 0, 1, file);
    // The button toggles the detail panel, so it is clicked only while the panel is closed.
    if (!editor->detailShown())
        editor->cmdSyousai->click();
    if (!editor->chkUseTimeYotei[0]->isChecked())
        editor->chkUseTimeYotei[0]->click();
    editor->chkUseTimeYotei[1]->click();
    editor->cmbHour[1]->setCurrentText(QStringLiteral("15"));
    editor->times().setAction(0, QStringLiteral("010SiraseruDake"));
    editor->times().setAction(1, QStringLiteral("000PlayWav:ojikan.wav"));
    for (int k = 0; k < 2; ++k) {
        // The descriptions are filled in here directly from the actions just set.
        editor->txtExpTimeYotei[k]->setText(DescribeTimeAction(editor->times().TimeActions[size_t(k)]));
        editor->txtExpTimeYotei[k]->setCursorPosition(0);
    }
    QApplication::processEvents();
    failures += save(editor->grab(), folder, QStringLiteral("editor-times.png")) ? 0 : 1;
    delete editor.data(); // no close: nothing of the pictures is stored

    bool taken = false;
    // Runs inside TimeYotei's local event loop once the dialog exists, and clicking OK ends that
    // loop; taken is read only after TimeYotei returns, by which time this has run.
    QTimer::singleShot(0, [&] {
        if (frmWriteTimeYotei* d = frmWriteTimeYotei::current()) {
            taken = save(dialogWithMenu(*d), folder, QStringLiteral("time-action.png"));
            d->Command2->click();
        }
    });
    frmWriteTimeYotei::TimeYotei(QStringLiteral("005PlayWav:ojikan.wav"));
    failures += taken ? 0 : 1;

    OneData record;
    record.Naiyou = QStringLiteral("歯医者 (午前10時半)");
    record.Memo = QStringLiteral("保険証を忘れずに");
    frmAlarm::SETUP(record, QStringLiteral("000SiraseruDake"));
    QApplication::processEvents();
    // A missing alarm window also counts as a failure.
    failures +=
        frmAlarm::current() && save(frmAlarm::current()->grab(), folder, QStringLiteral("alarm.png")) ? 0 : 1;
    frmAlarm::closeCurrent();
    return failures;
}

} // namespace rupa
