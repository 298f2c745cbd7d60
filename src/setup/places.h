#pragma once
// Where a desktop user's things go: the freedesktop folders this setup
// program puts the product, its menu entries and its settings in.
#include <QString>

namespace setup {

struct Places {
    QString dataHome;     // $XDG_DATA_HOME or ~/.local/share, no "/" at the end
    QString configHome;   // $XDG_CONFIG_HOME or ~/.config
    QString desktop;      // the user's desktop folder (xdg-user-dir DESKTOP)
    QString settingsFile; // the product's settings store
    QString runtimeDir;   // where the product keeps its single-instance lock

    static Places fromEnvironment();

    QString applications() const { return dataHome + QStringLiteral("/applications"); }
    QString directories() const { return dataHome + QStringLiteral("/desktop-directories"); }
    QString mergedMenus() const { return configHome + QStringLiteral("/menus/applications-merged"); }
    QString autostart() const { return configHome + QStringLiteral("/autostart"); }
    QString hicolorApps(int size) const;
};

// The desktop folder as user-dirs.dirs names it ("$HOME/…" expanded); $HOME/Desktop when it names none.
QString desktopFolderFrom(const QString& userDirsText, const QString& home);

// Whether the product runs now: another process holds its single-instance lock
// (a lock file named after the product's settings store, beside it in the
// user's runtime folder).
bool productRunning(const Places& places);
QString productLockPath(const Places& places);

} // namespace setup
