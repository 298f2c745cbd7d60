/*
 * Maps the program's address of application key, section and key onto the platform settings
 * backend under the current-user root, with the sub key "Software\<appKey>\<section>". Every
 * access goes through backend(). On first use, backend() installs an observer so that the
 * unsaved-changes list gains or loses its settings entry as the backend reports pending writes.
 * UserSettingsSave holds a backend batch while it lives. finish ends the batch and returns the
 * backend's write-failure text.
 */
#include "app/settings_store.h"

#include "app/unsaved_changes.h"
#include "app/vb.h"
#include "platform/settings_backend.h"

namespace rupa {

namespace {

QString keyPathOf(const QString& appKey, const QString& section) {
    // kAppKey with kSectionData gives "Software\Kelpo\Rupa\Data".
    return QStringLiteral("Software\\") + appKey + QLatin1Char('\\') + section;
}

// The entry of the unsaved-changes list that follows the store's state.
void followPendingWrites(bool pending) {
    if (pending)
        unsaved::set(QStringLiteral("settings"), QStringLiteral("設定の変更"));
    else
        unsaved::clear(QStringLiteral("settings"));
}

platform::SettingsBackend& backend() {
    // Every way to a value passes here, so the list follows the store from
    // the first read on, whichever store is installed.
    static const bool following = [] {
        platform::setSettingsPendingObserver(&followPendingWrites);
        return true;
    }();
    (void)following;
    return platform::settingsBackend();
}
const QString& root() {
    return platform::kCurrentUserRoot;
}

} // namespace

QString GetSetting(const QString& appKey, const QString& section, const QString& key,
                   const QString& defaultValue) {
    // Only a value missing from the backend gives the default. A stored empty value comes back
    // empty.
    return backend().value(root(), keyPathOf(appKey, section), key).value_or(defaultValue);
}

bool SaveSetting(const QString& appKey, const QString& section, const QString& key, const QString& value) {
    return backend().setValue(root(), keyPathOf(appKey, section), key, value);
}

bool DeleteSetting(const QString& appKey, const QString& section, const QString& key) {
    return backend().deleteValue(root(), keyPathOf(appKey, section), key);
}

bool DeleteSection(const QString& appKey, const QString& section) {
    return backend().deleteKey(root(), keyPathOf(appKey, section));
}

SettingPairs GetAllSettings(const QString& appKey, const QString& section) {
    return backend().values(root(), keyPathOf(appKey, section));
}

UserSettingsSave::UserSettingsSave() {
    // The batch opens at construction and ends in finish() or, if finish() is never called, when
    // batch_ is destroyed with the object.
    batch_.emplace(backend(), platform::SettingsBackend::Batch::Report::ByCaller);
}

UserSettingsSave::~UserSettingsSave() = default;

QString UserSettingsSave::finish() {
    // The failure text is read after the batch is gone, so it covers the write that ending the
    // batch set off.
    batch_.reset(); // writes
    return backend().writeFailure();
}

QString dataSetting(const QString& key, const QString& defaultValue) {
    return GetSetting(kAppKey, kSectionData, key, defaultValue);
}

bool saveDataSetting(const QString& key, const QString& value) {
    return SaveSetting(kAppKey, kSectionData, key, value);
}

int dataSettingInt(const QString& key, int defaultValue) {
    // The default passes through its text form, so a stored value and the default are both parsed
    // by ValInt.
    return ValInt(dataSetting(key, QString::number(defaultValue)));
}

bool dataSettingFlag(const QString& key, bool defaultValue) {
    return flagValue(dataSetting(key, boolText(defaultValue)));
}

QString ReadRegistryValue(const QString& root, const QString& subKey, const QString& valueName,
                          const QString& defaultValue) {
    // Unlike GetSetting, a stored empty value also gives the default, and everything from the
    // first NUL on is dropped, so "abc\0x" reads as "abc".
    QString text = backend().value(root, subKey, valueName).value_or(QString());
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    return text.isEmpty() ? defaultValue : text;
}

} // namespace rupa
