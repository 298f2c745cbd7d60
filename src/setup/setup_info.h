#pragma once
// The setup information file and the state of one run of the setup program.
// Everything about the product (its title, folder, files, menu entries and
// the settings keys removal deletes) comes from that file; the program knows
// nothing of any product.
#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace setup {

// An ini-style file read the way the system's private-profile reader does:
// sections and keys found without regard to case, the first of two equal keys
// wins, blanks around a value and a pair of quotes around it dropped, a
// missing key read as empty.
class ProfileFile {
public:
    explicit ProfileFile(QByteArray bytes);
    QByteArray value(const QByteArray& section, const QByteArray& key) const;

private:
    QByteArray bytes_;
};

struct InstallEntry {
    QString source;      // as written, "/" for "\"; relative to the setup program's folder or absolute
    QString destination; // relative to the installation folder; may hold sub-folders
};

struct GroupEntry {
    QString title;
    QString target;    // relative to the installation folder
    QString arguments; // what followed a second comma; may be empty
};

struct SetupInfo {
    QString title;
    QString folder;
    bool resident = false;
    QString open;
    QString icon; // a PNG picture, relative to the installation folder (a key of this system's own)
    QList<InstallEntry> install;
    QList<GroupEntry> group;
    QList<QByteArray> reg; // settings keys deleted on removal, as written
};

// Reads the file's contents; nothing when "Title" or "Folder" is empty.
std::optional<SetupInfo> parseSetupInfo(const QByteArray& bytes);

inline const QString kBrokenInfoMessage =
    QStringLiteral("設定ファイルが壊れているか、または見つかりません。");

// The setup information file's name: the program's file name with its last
// three characters replaced by "INF" ("SETUP.EXE" reads "SETUP.INF"). A name
// without a three-letter extension, as Linux programs have, gets ".INF" added
// ("setup" reads "setup.INF"). The file is then found without regard to case.
QString infNameFor(const QString& exeName);
// The existing file of that name in folder without regard to case; the name as given when none matches.
QString findWithoutCase(const QString& folder, const QString& name);

// One run of the program.
struct SetupState {
    QString exePath;   // the running program
    QString sourceDir; // its folder, with "/" at the end (in removal, the folder of the path given)
    QString exeName;
    QString infName;
    QString infPath;
    SetupInfo info;
    QString installDir; // always with "/" at the end

    int installCount() const { return int(info.install.size()); }
    int groupCount() const { return int(info.group.size()); }

    // Source and destination of install entry index: -1 the setup program
    // itself, 0 the setup information file, 1 … installCount() the entries.
    struct Resolved {
        QString source;
        QString destination;
        QString relative; // the destination below installDir
    };
    Resolved resolve(int index) const;
};

// The state of a run from the program's path (or, in removal, the path
// given) and the user's data folder ($XDG_DATA_HOME), under which the
// product's folder is proposed; nothing when the setup information file is
// missing or broken.
std::optional<SetupState> prepareState(const QString& programPath, const QString& dataHome);

// The folder of an earlier installation from its removal command: the text
// in quotes, or up to the first blank, cut after its last "/"; empty when no
// folder can be read from it.
QString folderFromUninstallString(const QString& command);

} // namespace setup
