#pragma once
// Paths as the program builds them: "/" separators, folders ending in "/",
// plain concatenation. Stored paths written with "\" are accepted, and file
// names are found without regard to case ("Flocate.dat" finds "FLocate.dat").
// A path the system gives (the program's folder, $HOME, a folder chosen in a
// dialog) is taken as it is: on Linux "\" is an ordinary character of a name.
#include <QString>

namespace rupa {

// Whether a stored path was written the Windows way: with a drive ("C:\",
// "C:"), as a share ("\\server\share") or, for a path relative to a folder
// of the program, with "\" and no "/" at all ("grp\back.bmp"). A path with a
// "/" anywhere else is a Linux path, whose "\" belongs to a name.
bool isWindowsStoredPath(const QString& path);
// A path read from the program's stored values (ini files, list files, the
// settings store) as this system names it: "\" becomes "/" in a path written
// the Windows way, and nothing changes in any other.
QString fromStoredPath(const QString& path);
// The folder with exactly one trailing "/" (an empty folder stays empty). The
// folder is taken as it is: a stored one goes through fromStoredPath first.
QString withTrailingSlash(const QString& folder);
// The existing file or folder whose name matches path without regard to case,
// component by component; the path unchanged when none exists. The path is
// taken as it is: a stored part goes through fromStoredPath first.
QString resolvePath(const QString& path);
bool fileExists(const QString& path);   // a file, found without regard to case
bool folderExists(const QString& path); // a folder, found without regard to case

// A name that comes from a file or from the user and becomes one component of
// a path (a data-file name in a list file, a user name): not empty, no "/" or
// "\\", not "." or "..", no ".." inside, no leading "-", no control characters.
// Such a name can never lead out of the folder it is joined to.
bool isPlainFileName(const QString& name);

} // namespace rupa
