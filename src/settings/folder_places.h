#pragma once
// The places a folder picker starts from on a Linux desktop, where there are
// no drive letters: the user's own folders, removable media and the network
// shares the desktop or the system has mounted. And the reading of a network
// path the user types: a mounted folder, or an smb:// (or \\computer\folder)
// address that is found among the mounted shares.
#include <QString>
#include <QStringList>
#include <vector>

namespace rupa {

struct FolderPlace {
    QString label; // what the picker shows
    QString path;  // the folder, ending with "/"
    bool operator==(const FolderPlace&) const = default;
};

// Where the system's view of things is read from; tests point them at a
// temporary folder.
struct PlaceSources {
    QString home;          // $HOME
    QString runtimeFolder; // $XDG_RUNTIME_DIR (GVFS mounts under gvfs/)
    QString userName;
    QString mountTable = QStringLiteral("/proc/self/mounts");
    QString mediaRoot = QStringLiteral("/media/");
    QString runMediaRoot = QStringLiteral("/run/media/");
    QString mntRoot = QStringLiteral("/mnt/");
    static PlaceSources system();
};

// The user's folders, then media and network shares; only folders that exist.
std::vector<FolderPlace> folderPlaces(const PlaceSources& sources = PlaceSources::system());

// What a typed network path leads to: a folder, or why it leads nowhere.
struct NetworkPath {
    QString folder;  // ends with "/"; empty when not usable
    QString problem; // the explanation to show under the refusal
};
// An absolute path to a folder, "smb://computer/share/folder…" or
// "\\computer\share\folder…": found among the mounted shares (GVFS and CIFS)
// and nowhere else; nothing is mounted or run on the user's behalf.
NetworkPath resolveNetworkPath(const QString& typed, const PlaceSources& sources = PlaceSources::system());

} // namespace rupa
