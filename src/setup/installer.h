#pragma once
// The installation: the checks of the folder page, and the copy steps that
// copy the files, make the menu, desktop and autostart entries and write the
// uninstall entry. The wizard asks and shows; everything it does is here.
#include "setup/places.h"
#include "setup/prompter.h"
#include "setup/setup_info.h"

#include <QStringList>

namespace setup {

// The key under which the uninstall entry of a product lives in the settings store.
inline const QString kUninstallKey =
    QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\");

// A reinstallation proposes the folder of the installation before it, as its
// uninstall entry names it.
void proposePreviousFolder(SetupState& state, const Places& places);

// The folder typed on the folder page, cleaned and with "/" at the end.
QString installDirFromText(const QString& text);
// The message that keeps the folder page, or empty when the folder is acceptable:
// the root of the file system, or a path that is not absolute.
QString installDirProblem(const QString& installDir);

// A tenth of the free space, counted in whole blocks the way the check has
// always counted it, so that the limit below stands for about 100 MB.
quint64 freeTenth(quint64 bytesAvailable, quint64 blockSize);
quint64 freeTenthAt(const QString& folder);
constexpr quint64 kFreeTenthLimit = 10485760;
QString lowSpaceQuestion(quint64 freeTenth);

// Folder creation, level by level, with its two messages (caption: the title).
bool createFolderLevel(const QString& path, Prompter& prompter, const QString& caption);
bool createFolderPath(const QString& path, Prompter& prompter, const QString& caption);
// Whether the folder can be made: every missing level is created, and the
// last one removed again.
bool testFolderCreation(const QString& installDir, Prompter& prompter, const QString& caption);

// The name every file of the product's own is given outside its folder: the
// "Folder" with anything but letters, digits, "-", "_" and "." replaced.
QString desktopId(const SetupInfo& info);
// The text of a .desktop file that starts target with arguments in workingDir.
QByteArray desktopEntry(const QString& name, const QString& target, const QString& arguments,
                        const QString& workingDir, const QString& icon);
// The quoted Exec value for a program and its arguments.
QString execLine(const QString& target, const QString& arguments);

// The files the menu, desktop and autostart entries of a product are kept in.
struct ShortcutFiles {
    QStringList groupEntries; // one per "Group" entry, in the submenu's folder
    QString groupFolder;
    QString directoryFile;
    QString menuFile;
    QString menuEntry; // the single entry without a "Group" section
    QString desktopEntry;
    QString autostartEntry;
};
ShortcutFiles shortcutFiles(const SetupInfo& info, const Places& places);

// The installation log: the files this installation copied, relative to its
// folder, one a line, kept beside the setup information file. Removal deletes
// nothing of the product's files that the log does not name.
QString logNameFor(const QString& infName);
QStringList readLog(const QString& path);

class Installer {
public:
    Installer(SetupState& state, Places places, Prompter& prompter);

    // The copy page's steps: 0 … lastStep(); each returns after one piece of work.
    int lastStep() const { return state_.installCount() + 3; }
    void runStep(int step, bool wantStartMenu, bool wantDesktop);

    // One install entry: its sub-folders, then the copy; false when it was not copied.
    bool copyEntry(int index);
    void createShortcuts(bool wantStartMenu, bool wantDesktop);
    void writeUninstallEntry();

private:
    void writeShortcut(const QString& file, const QString& name, const QString& target,
                       const QString& arguments);
    QString installIcon();
    void addToLog(const QString& relative);

    SetupState& state_;
    Places places_;
    Prompter& prompter_;
    QString icon_;
};

} // namespace setup
