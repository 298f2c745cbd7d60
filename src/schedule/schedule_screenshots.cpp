/*
 * Puts four sample records on today's date into schedule data file 1, in memory only, and saves
 * PNG pictures of the editor, the icon picker, the time and list screens and the day menu. Each
 * picture that fails to save adds one to the returned count, and the counts from the time and list
 * helpers are added too. The samples belong to a guard object, and its destructor removes them
 * when the function returns.
 */
#include "schedule/schedule_screenshots.h"

#include "app/settings_store.h"
#include "calendar/calendar_layout.h"
#include "data/data_set.h"
#include "data/date_code.h"
#include "data/record_groups.h"
#include "data/record_times.h"
#include "platform/clock.h"
#include "schedule/day_menu.h"
#include "schedule/icon_picker.h"
#include "schedule/list_screenshots.h"
#include "schedule/write_window.h"

#include "calendar/calendar_window.h"
#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace rupa {

namespace {

// Records shown in the pictures, kept in memory only and taken out again.
class SampleSchedules {
public:
    explicit SampleSchedules(DATACLASS* file) : file_(file) {}
    // Removes only the keys this object added; other records in ColData stay.
    ~SampleSchedules() {
        for (const QString& key : keys_)
            file_->ColData.remove(key);
    }
    void add(const QString& code, const QString& text, int color, const QString& mark, int icon,
             const QString& kakutyou = QStringLiteral("0000"), int times = 0) {
        auto r = std::make_shared<OneData>();
        r->SetDate = code;
        r->Naiyou = text;
        r->Color = color;
        r->Mark = mark;
        r->Icon = icon;
        // Every sample gets Kikan 8. A nonzero times value adds a single 10:30 time.
        r->Kikan = 8;
        r->Kakutyou = kakutyou;
        if (times)
            FormatTimes(*r, {QTime(10, 30)});
        file_->addLoadedRecord(r);
        // The key is read after addLoadedRecord, so it is whatever SetDate the record holds once
        // it is stored.
        keys_ << r->SetDate;
    }

private:
    DATACLASS* file_;
    QStringList keys_;
};

bool grabTo(QWidget& w, const QString& folder, const QString& name) {
    // Handles pending events first, so that layout and painting are finished before the grab. The
    // result is false when the file cannot be written.
    QApplication::processEvents();
    return w.grab().save(folder + QLatin1Char('/') + name, "PNG");
}

} // namespace

int takeScheduleScreenshots(const QString& folder) {
    DATACLASS* file = gSchedules.OneClass(1);
    // Returns 5 without taking any pictures.
    if (!file)
        return 5;
    int failures = 0;
    const QDate today = platform::clock().today();
    const QString once = MakeSetDate(KindOnce, today).code;
    SampleSchedules samples(file);
    samples.add(once, QStringLiteral("歯医者 (午前10時半)"), 1, QStringLiteral("○"), 0,
                QStringLiteral("0000"), 1);
    // groupCode numbers these samples after the first one under the same day code.
    samples.add(groupCode(once, 1), QStringLiteral("母の誕生日"), 5, QStringLiteral("☆"), 0);
    samples.add(groupCode(once, 2), QStringLiteral("企画書の締め切り"), 2, QStringLiteral("◆"), 12,
                QStringLiteral("0001"));
    samples.add(groupCode(once, 3), QStringLiteral("友人と夕食"), 3, QStringLiteral("＿"), 30);

    QPointer<frmWriteNew> editor = frmWriteNew::open();
    editor->move(40, 40);
    // Tomorrow holds no samples, so this picture shows the plain editor with typed text.
    editor->SETUP(today.addDays(1), today.addDays(1), 0, 0, file);
    editor->txtWrite->setPlainText(QStringLiteral("燃えないゴミの日"));
    failures += grabTo(*editor, folder, QStringLiteral("editor-simple.png")) ? 0 : 1;

    editor->SETUP(today, today, 0, 0, file);
    // Clicks only when the detail is hidden, because a second click would hide it again.
    if (!editor->detailShown())
        editor->cmdSyousai->click();
    failures += grabTo(*editor, folder, QStringLiteral("editor-detail.png")) ? 0 : 1;

    frmSelectIcon* picker = editor->iconPicker();
    picker->move(editor->mapToGlobal(QPoint(530, 140)));
    picker->show();
    failures += grabTo(*picker, folder, QStringLiteral("icon-picker.png")) ? 0 : 1;
    picker->hide();

    failures += takeTimeScreenshots(folder, file, today);
    editor = frmWriteNew::open();
    editor->move(40, 40);
    editor->SETUP(today.addDays(3), today.addDays(5), 0, 0, file);
    editor->txtWrite->setPlainText(QStringLiteral("社員旅行"));
    failures += grabTo(*editor, folder, QStringLiteral("editor-range.png")) ? 0 : 1;
    delete editor.data(); // no close: nothing of the pictures is stored

    DayMenu& menu = dayMenu();
    menu.setCaptions(DayMenuCaptions(today, today, false));
    menu.popup(QPoint(60, 60), menu.mnuWrite[0]);
    QApplication::processEvents();
    menu.mnuColor->adjustSize();
    // The vertical position of the colour entry, where the submenu is drawn beside the menu.
    const int subTop = menu.actionGeometry(menu.mnuColor->menuAction()).top();
    const QSize sub = menu.mnuColor->sizeHint();
    menu.mnuColor->resize(sub);
    // The menu and its submenu side by side in one picture, as the submenu opens.
    QPixmap both(menu.width() + sub.width(), std::max(menu.height(), subTop + sub.height()));
    both.fill(Qt::white);
    {
        QPainter p(&both);
        p.drawPixmap(0, 0, menu.grab());
        p.drawPixmap(menu.width(), subTop, menu.mnuColor->grab());
    }
    failures += both.save(folder + QStringLiteral("/day-menu.png"), "PNG") ? 0 : 1;
    menu.mnuColor->hide();
    menu.hide();
    failures += takeListScreenshots(folder);
    return failures;
}

} // namespace rupa
