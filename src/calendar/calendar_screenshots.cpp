/*
 * Produces the calendar's pictures for a screenshot run. Each scene follows the same order: write
 * the settings or design values it needs, open the calendar with OpenCalendar, and run events with
 * settle so sliding and drawing finish. It then grabs and saves a PNG, closes the calendar and
 * puts the changed values back. The stored place and mode of the window are saved first and
 * restored at the end, and the birthday scene also swaps the platform clock. Each picture that
 * cannot be grabbed or written adds one to the returned count.
 */
#include "calendar/calendar_screenshots.h"

#include "app/globals.h"
#include "app/ini_file.h"
#include "app/settings_store.h"
#include "calendar/calendar_design.h"
#include "calendar/calendar_layout.h"
#include "calendar/calendar_window.h"
#include "data/data_set.h"
#include "memo/notice_window.h"
#include "platform/clock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPixmap>

namespace rupa {

namespace {

// Runs pending events at least once and keeps going until ms milliseconds have passed. Each call
// spends at most 20 ms, so settle(0) is one short pass.
void settle(int ms = 0) {
    QElapsedTimer t;
    t.start();
    do {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    } while (t.elapsed() < ms);
}

bool saveShot(const QPixmap& pixmap, const QString& folder, const QString& name) {
    // A null grab counts as a failure without touching the disk. Files are always written as PNG
    // inside folder.
    return !pixmap.isNull() && pixmap.save(folder + QLatin1Char('/') + name, "PNG");
}

// A quiet desktop behind a window that is not a rectangle of its own.
QPixmap onDesktop(QSize size) {
    // The gradient fills the whole pixmap, so none of the new pixmap's unset pixels show.
    QPixmap canvas(size);
    QPainter p(&canvas);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(58, 74, 102));
    g.setColorAt(1, QColor(92, 110, 140));
    p.fillRect(canvas.rect(), g);
    return canvas;
}

// The calendar and its tooltip as they stand on the screen.
QPixmap withTooltip(frmCal& cal) {
    const QRect calRect = cal.geometry();
    frmExpMes* tip = cal.dayTooltip();
    const QRect tipRect = tip->isVisible() ? tip->geometry() : QRect();
    // The picture covers both windows plus 16 pixels of desktop on every side. A hidden tooltip
    // adds nothing, because its empty rectangle leaves the union unchanged.
    const QRect all = calRect.united(tipRect).adjusted(-16, -16, 16, 16);
    QPixmap canvas = onDesktop(all.size());
    QPainter p(&canvas);
    p.drawPixmap(calRect.topLeft() - all.topLeft(), cal.grab());
    if (!tipRect.isEmpty()) {
        p.translate(tipRect.topLeft() - all.topLeft());
        // Clipping to the mask lets only the tooltip's own shape cover the desktop. With no mask,
        // its whole rectangle is drawn.
        p.setClipRegion(tip->mask().isEmpty() ? QRegion(tip->rect()) : tip->mask());
        p.drawPixmap(0, 0, tip->grab());
    }
    return canvas;
}

QString setDesignValue(const QString& section, const QString& key, const QString& value) {
    // The old value is returned before writing, so the caller can put it back after its scene.
    const QString previous = readIni(gAllDataIni, section, key).value;
    WriteIniValue(section, key, value, gAllDataIni);
    return previous;
}

std::optional<QDate> birthdayThisYear() {
    const QDate today = platform::clock().today();
    // Searches today and the next 365 days for the first day with a record of kind IC0. If none is
    // found, the result is nullopt.
    for (int d = 0; d < 366; ++d) {
        const QDate day = today.addDays(d);
        for (const RecordPtr& r : gSchedules.GetAllYotei(day))
            if (r->Syubetu == QLatin1String("IC0"))
                return day;
    }
    return std::nullopt;
}

void closeOpenCalendar() {
    if (frmCal* open = frmCal::instance())
        open->closeCalendar();
    settle();
}

} // namespace

frmCal* OpenCalendar() {
    if (frmCal* open = frmCal::instance()) {
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    // The constructor shows the new window itself, so nothing more is needed here.
    return new frmCal;
}

int takeCalendarScreenshots(const QString& folder) {
    int failures = 0;
    closeOpenCalendar();
    const QString savedMode = dataSetting(QStringLiteral("WeekMonthMode"));
    const QString savedTop = dataSetting(QStringLiteral("CalTop"));
    const QString savedLeft = dataSetting(QStringLiteral("CalLeft"));
    // A fixed stored place in twips, written with the leading blank the window uses for positive
    // values. The saved values are restored at the end.
    saveDataSetting(QStringLiteral("CalTop"), QStringLiteral(" 1200"));
    saveDataSetting(QStringLiteral("CalLeft"), QStringLiteral(" 1500"));
    // 0 makes the calendar open in month mode.
    saveDataSetting(QStringLiteral("WeekMonthMode"), QStringLiteral("0"));
    {
        frmCal* cal = OpenCalendar();
        settle(700); // the toolbox has slid in
        failures += saveShot(cal->grab(), folder, QStringLiteral("calendar-month.png")) ? 0 : 1;
        // Pointing at today shows the day's description.
        const QDate today = platform::clock().today();
        cal->forgetPointedDay();
        // Points at today's cell in the month grid, as the pointer would, so the window shows the
        // day's description.
        cal->lblDay_MouseMove(CellOfDay(today.day(), cal->firstColumn()), -1);
        settle(300);
        failures += saveShot(withTooltip(*cal), folder, QStringLiteral("calendar-tooltip.png")) ? 0 : 1;
        cal->dayTooltip()->ExpMES(QString(), 0, 0, 0, 0);
        // When gWeekDesignMode is 1, the window turns its week buttons off. No week picture is
        // then taken, and none is counted as missing.
        if (gWeekDesignMode != 1) {
            cal->setWeekMode(true);
            settle(100);
            failures += saveShot(cal->grab(), folder, QStringLiteral("calendar-week.png")) ? 0 : 1;
            cal->setWeekMode(false);
        }
        closeOpenCalendar();
    }
    {
        // A half-height design: the 480-pixel week picture standing in for this month's.
        const QString key = QStringLiteral("Image") + TwoDigits(platform::clock().today().month());
        const QString section = QStringLiteral("CalDesign:Month_");
        const QString previous = setDesignValue(section, key, QStringLiteral("grp\\week\\03.bmp"));
        // Its calm corner is the bottom-right one; the credit goes top-left.
        const QString locateKey = QStringLiteral("Monthly") + TwoDigits(platform::clock().today().month());
        const QString previousLocate =
            setDesignValue(QStringLiteral("CalLocate"), locateKey, QStringLiteral("30"));
        frmCal* cal = OpenCalendar();
        settle(700);
        failures += saveShot(cal->grab(), folder, QStringLiteral("calendar-half.png")) ? 0 : 1;
        closeOpenCalendar();
        // Both values are restored only after the window has closed, since the window reads them
        // while it draws.
        setDesignValue(section, key, previous);
        setDesignValue(QStringLiteral("CalLocate"), locateKey, previousLocate);
    }
    if (const auto birthday = birthdayThisYear()) {
        // On the birthday the event picture replaces the month's design.
        auto previousClock =
            platform::setClock(std::make_shared<platform::ShiftedClock>(QDateTime(*birthday, QTime(9, 0))));
        const QString useAvi =
            setDesignValue(QStringLiteral("BirthDay"), QStringLiteral("UseAvi"), QStringLiteral("False"));
        frmCal* cal = OpenCalendar();
        settle(2400);
        failures += saveShot(cal->grab(), folder, QStringLiteral("calendar-event.png")) ? 0 : 1;
        closeOpenCalendar();
        setDesignValue(QStringLiteral("BirthDay"), QStringLiteral("UseAvi"), useAvi);
        platform::setClock(previousClock);
    } else {
        // With no IC0 day within a year, the event picture counts as missing.
        ++failures;
    }
    saveDataSetting(QStringLiteral("WeekMonthMode"), savedMode);
    saveDataSetting(QStringLiteral("CalTop"), savedTop);
    saveDataSetting(QStringLiteral("CalLeft"), savedLeft);
    return failures;
}

} // namespace rupa
