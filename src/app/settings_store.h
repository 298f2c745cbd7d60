#pragma once
// The settings store: text values addressed by application key, section and
// key. Most options live under application key "Kelpo\Rupa", section "Data".
#include <QList>
#include <QPair>
#include <QString>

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
