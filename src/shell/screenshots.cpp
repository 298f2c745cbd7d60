/*
 * Writes PNG pictures of the program's windows into a folder and counts each picture that fails to
 * save. takeScreenshots runs the intro, the memo and then each area's screenshot function in a
 * fixed order and sums their failures. For the memo it borrows state: ScopedDataSettings changes
 * stored settings and restores them when it goes out of scope, and SampleErrands adds errands in
 * memory and removes them on destruction.
 */
#include "shell/screenshots.h"

#include "calendar/rokuyo_table.h"

#include "app/settings_store.h"
#include "calendar/calendar_screenshots.h"
#include "calendar/wallpaper_screenshots.h"
#include "data/youken_attr.h"
#include "errands/errand_screenshots.h"
#include "exchange_ui/exchange_screenshots.h"
#include "memo/memo_rules.h"
#include "memo/memo_window.h"
#include "menu/menu_screenshots.h"
#include "platform/clock.h"
#include "schedule/schedule_screenshots.h"
#include "secretary/intro_window.h"
#include "secretary/secretary_screenshots.h"
#include "secretary/tray_form.h"
#include "settings/settings_screenshots.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QLineEdit>
#include <QPixmap>
#include <optional>

namespace rupa {

namespace {

bool save(QWidget& window, const QString& folder, const QString& name) {
    window.show();
    // Processing events lets the window that was just shown lay out and paint before it is
    // grabbed.
    QApplication::processEvents();
    const bool ok = window.grab().save(folder + QLatin1Char('/') + name, "PNG");
    window.hide();
    // The result of the PNG save is returned; callers count a false as one failure.
    return ok;
}

// Settings changed for one picture and put back afterwards.
class ScopedDataSettings {
public:
    void set(const QString& key, const QString& value) {
        // The sentinel default tells a key with no stored value apart from one stored with real
        // text.
        static const QString missing = QStringLiteral("\x01");
        // Only the first set of a key records the old value, so a key set twice, like AdvancedExp
        // in memoScreenshots, is restored to what it held before either set.
        if (!saved_.contains(key)) {
            const QString old = dataSetting(key, missing);
            saved_.insert(key, old == missing ? std::nullopt : std::optional<QString>(old));
        }
        saveDataSetting(key, value);
    }
    ~ScopedDataSettings() {
        for (auto it = saved_.cbegin(); it != saved_.cend(); ++it) {
            // Keys that existed get their old values back; keys that did not exist are deleted
            // rather than left behind.
            if (it.value())
                saveDataSetting(it.key(), *it.value());
            else
                DeleteSetting(kAppKey, kSectionData, it.key());
        }
    }

private:
    QHash<QString, std::optional<QString>> saved_;
};

// A few errands in memory (never saved) so that the memo shows its errand section.
class SampleErrands {
public:
    SampleErrands() {
        file_ = gErrands.OneClass(1);
        // Without a first errand file nothing is added, and the destructor then removes nothing.
        if (!file_)
            return;
        // The countdown target is ten days after the platform clock's today, written as
        // yyyy/MM/dd.
        const QDate exam = platform::clock().today().addDays(10);
        add(QStringLiteral("牛乳と卵を買う"), 0);
        add(QStringLiteral("資格試験まで_COUNTDOWN#") + exam.toString(QStringLiteral("yyyy/MM/dd")) +
                QStringLiteral("#です"),
            0);
        add(QStringLiteral("年賀状の宛名を確認"), 0);
        add(QStringLiteral("図書館の本を返す"), 1);
    }
    ~SampleErrands() {
        if (!file_)
            return;
        // Removes from the end added_ times, so the sample records must still be the last ones in
        // ColData when this runs.
        for (int i = 0; i < added_; ++i)
            file_->ColData.removeAt(file_->ColData.count() - 1);
    }

private:
    void add(const QString& text, int posted) {
        auto r = std::make_shared<OneData>();
        r->Naiyou = text;
        r->Mark = NewYoukenHash();
        ApplyYoukenColors(*r);
        // Only the sample added with posted 1 is posted; the other three stay unposted.
        if (posted)
            postErrand(*r, 15 * 900, 15 * 300);
        r->Container = file_;
        file_->ColData.add(r);
        ++added_;
    }
    DATACLASS* file_ = nullptr;
    int added_ = 0;
};

bool saveMemo(frmExp& memo, const QString& folder, const QString& name) {
    // EXPDENGON draws the memo from the current settings instead of the plain show() that save()
    // uses.
    memo.EXPDENGON();
    QApplication::processEvents();
    const bool ok = memo.grab().save(folder + QLatin1Char('/') + name, "PNG");
    memo.hide();
    return ok;
}

int memoScreenshots(const QString& folder, frmTaskTray& tray) {
    // The hook is set only for this function and cleared before it returns.
    memoHooks().trayCaption = [&tray] { return tray.owner().Caption; };
    LoadFortunes();
    SampleErrands errands;
    ScopedDataSettings settings;
    int failures = 0;
    // memo is declared after errands and settings, so it is destroyed first, then the settings are
    // restored and the sample errands removed.
    frmExp memo;
    settings.set(QStringLiteral("AdvancedExp"), QStringLiteral("0"));
    settings.set(QStringLiteral("ExpBackGrp"), QStringLiteral("0"));
    // The first picture has the advanced view and background off; the same window is drawn again
    // below with per-part colours and fonts for the second.
    failures += saveMemo(memo, folder, QStringLiteral("memo-simple.png")) ? 0 : 1;
    settings.set(QStringLiteral("AdvancedExp"), QStringLiteral("1"));
    settings.set(QStringLiteral("ExpBackGrp"), QStringLiteral("1"));
    settings.set(QStringLiteral("Fore 1"), QStringLiteral("&H000060"));
    settings.set(QStringLiteral("FontBold 1"), QStringLiteral("True"));
    settings.set(QStringLiteral("Fore 2"), QStringLiteral("&H704020"));
    settings.set(QStringLiteral("Fore 3"), QStringLiteral("&H205020"));
    settings.set(QStringLiteral("Fore 4"), QStringLiteral("&H302060"));
    settings.set(QStringLiteral("FontSize 4"), QStringLiteral("16"));
    settings.set(QStringLiteral("FontBold 4"), QStringLiteral("True"));
    failures += saveMemo(memo, folder, QStringLiteral("memo-detailed.png")) ? 0 : 1;
    memoHooks().trayCaption = nullptr;
    return failures;
}

} // namespace

int takeScreenshots(const QString& folder, frmTaskTray& tray) {
    // mkpath also creates missing parent folders; its result is not checked, so a folder that
    // cannot be made shows up as failed pictures.
    QDir().mkpath(folder);
    // The secretary is off in this mode, so the lunar table her tray icon would load is loaded here.
    LoadRokuyoTable();
    int failures = 0;
    {
        RecordCollection scratch; // the intro is only shown, never completed
        // The intro lives only in this block, so it is destroyed before the memo pictures are
        // taken.
        frmIntro intro(&scratch);
        intro.txtUserName->setText(QStringLiteral("山田花子"));
        failures += save(intro, folder, QStringLiteral("intro-1.png")) ? 0 : 1;
        intro.showPage2For(QStringLiteral("山田花子"));
        intro.txtEvent[1]->setText(QStringLiteral("結婚記念日"));
        failures += save(intro, folder, QStringLiteral("intro-2.png")) ? 0 : 1;
    }
    failures += memoScreenshots(folder, tray);
    failures += takeCalendarScreenshots(folder);
    failures += takeWallpaperScreenshots(folder);
    failures += takeSecretaryScreenshots(folder, tray);
    failures += takeScheduleScreenshots(folder);
    failures += takeErrandScreenshots(folder, nullptr);
    failures += takeMenuScreenshots(folder);
    failures += takeExchangeScreenshots(folder);
    failures += takeSettingsScreenshots(folder);
    failures += takeFilesScreenshots(folder);
    return failures;
}

} // namespace rupa
