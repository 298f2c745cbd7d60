#pragma once
// Where the data-file list files live: the user folder, or the folder named
// by the first item of the user's "rctrl.dat" (a remote-controlled layout,
// typically a network share), falling back on the copies in "BackUp/".
#include <QString>

namespace rupa {

// The first item of a text: up to the first comma or line end, surrounding double quotes removed.
QString firstItemOf(const QString& text);
// The first item of a file; nullopt-like false when the file cannot be read.
bool readFirstItem(const QString& path, QString* item);

struct ListFolderResult {
    bool ok = true;      // false: the program must end (the message was shown)
    QString folder;      // ends with "/"
    bool remote = false; // the layout is remote-controlled: later start-up failures are ignored
};

// Resolves the list folder for the current user and, for a remote layout,
// refreshes the fallback copies of the list files in "BackUp/".
ListFolderResult ResolveListFolder();

inline const QString kScheduleListFile = QStringLiteral("FLocate.dat");
inline const QString kErrandListFile = QStringLiteral("YFLocate.dat");
inline const QString kRemoteControlFile = QStringLiteral("rctrl.dat");

} // namespace rupa
