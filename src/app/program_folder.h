#pragma once
// The program folder a start works in. Normally the folder of the program
// itself. A folder the whole computer shares (installed by the system's
// package manager, read-only, marked by kSharedFolderMark) cannot hold the
// users' folders, so each user gets a program folder of their own,
// $XDG_DATA_HOME/Rupa/, laid out from the shared one: the program's files
// are linked to it, the files the program may write are copied. Every start
// brings the per-user folder up to the shared one: new files arrive, and a
// copied file the user never changed follows a newer shipped one. Anything
// else in it (the users' folders, files they changed) is never touched.
#include <QString>

namespace rupa {

inline const QString kSharedFolderMark = QStringLiteral("shared-folder.txt");
// The list of copied files and the hash they were copied with, kept in the per-user folder.
inline const QString kLayoutRecord = QStringLiteral(".shipped-files");

// The folder to work in for a program in executableFolder (with a trailing
// "/"). When the per-user folder cannot be laid out, the shared one.
QString programFolderFor(const QString& executableFolder);

// The per-user folder of a shared one: $XDG_DATA_HOME/Rupa/ (or ~/.local/share/Rupa/).
QString perUserProgramFolder();
bool isSharedProgramFolder(const QString& folder);
// Lays out or refreshes perUser from shared; false when perUser cannot be used.
// A folder that holds files but no layout record (Rupa installed there by
// other means) is used as it is.
bool layOutPerUserFolder(const QString& shared, const QString& perUser);

} // namespace rupa
