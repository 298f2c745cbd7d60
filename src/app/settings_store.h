#pragma once
// The settings store: text values addressed by application key, section and
// key. Most options live under application key "Kelpo\Rupa", section "Data".
#include "platform/settings_backend.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace rupa {

inline const QString kAppKey = QStringLiteral("Kelpo\\Rupa");
inline const QString kSectionData = QStringLiteral("Data");
inline const QString kSectionOldData = QStringLiteral("O_Data");
inline const QString kUtilityAppKey = QStringLiteral("Kelpo");
inline const QString kUtilitySection = QStringLiteral("Utility\\MORVANTE");

using SettingPairs = QList<QPair<QString, QString>>;

QString GetSetting(const QString& appKey, const QString& section, const QString& key,
                   const QString& defaultValue = QString());
bool SaveSetting(const QString& appKey, const QString& section, const QString& key, const QString& value);
bool DeleteSetting(const QString& appKey, const QString& section, const QString& key);
bool DeleteSection(const QString& appKey, const QString& section);
SettingPairs GetAllSettings(const QString& appKey, const QString& section);

// A save the user asked for (the settings window's これでよし and 適用): the
// values set while it is open go to the disk together when it finishes, with
// any change an earlier failed write left in memory. finish() returns empty
// when they reached the disk, else the message saying why not, which the
// caller shows, every time. While a change waits in memory the list of unsaved
// changes holds "settings", so quitting asks first.
class UserSettingsSave {
public:
    UserSettingsSave();
    ~UserSettingsSave();
    UserSettingsSave(const UserSettingsSave&) = delete;
    UserSettingsSave& operator=(const UserSettingsSave&) = delete;
    QString finish();

private:
    std::optional<platform::SettingsBackend::Batch> batch_;
};

// Shorthands for "Kelpo\Rupa" / "Data".
QString dataSetting(const QString& key, const QString& defaultValue = QString());
bool saveDataSetting(const QString& key, const QString& value);
int dataSettingInt(const QString& key, int defaultValue);
bool dataSettingFlag(const QString& key, bool defaultValue);

// Reads a string value of the system's configuration (the root and sub key
// as the system names them, e.g. "HKEY_CURRENT_USER", "Control Panel\Desktop").
// Empty or missing values give the default; text stops at the first NUL.
QString ReadRegistryValue(const QString& root, const QString& subKey, const QString& valueName,
                          const QString& defaultValue);

} // namespace rupa
