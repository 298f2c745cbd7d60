#include "app/settings_store.h"

#include "app/vb.h"
#include "platform/settings_backend.h"

namespace rupa {

namespace {

QString keyPathOf(const QString& appKey, const QString& section) {
    return QStringLiteral("Software\\") + appKey + QLatin1Char('\\') + section;
}

platform::SettingsBackend& backend() {
    return platform::settingsBackend();
}
const QString& root() {
    return platform::kCurrentUserRoot;
}

} // namespace

QString GetSetting(const QString& appKey, const QString& section, const QString& key,
                   const QString& defaultValue) {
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

QString dataSetting(const QString& key, const QString& defaultValue) {
    return GetSetting(kAppKey, kSectionData, key, defaultValue);
}

bool saveDataSetting(const QString& key, const QString& value) {
    return SaveSetting(kAppKey, kSectionData, key, value);
}

int dataSettingInt(const QString& key, int defaultValue) {
    return ValInt(dataSetting(key, QString::number(defaultValue)));
}

bool dataSettingFlag(const QString& key, bool defaultValue) {
    return flagValue(dataSetting(key, boolText(defaultValue)));
}

QString ReadRegistryValue(const QString& root, const QString& subKey, const QString& valueName,
                          const QString& defaultValue) {
    QString text = backend().value(root, subKey, valueName).value_or(QString());
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    return text.isEmpty() ? defaultValue : text;
}

} // namespace rupa
