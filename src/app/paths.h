#pragma once
// Paths as the program builds them: "/" separators, folders ending in "/",
// plain concatenation. Stored paths written with "\" are accepted, and file
// names are found without regard to case ("Flocate.dat" finds "FLocate.dat").
#include <QString>

namespace rupa {

// "\" becomes "/".
QString normalizeSeparators(const QString& path);
// The folder with exactly one trailing "/" (an empty folder stays empty).
QString withTrailingSlash(const QString& folder);
// The existing file or folder whose name matches path without regard to case,
// component by component; the path unchanged (normalised) when none exists.
QString resolvePath(const QString& path);
bool fileExists(const QString& path);   // a file, found without regard to case
bool folderExists(const QString& path); // a folder, found without regard to case

// A name that comes from a file or from the user and becomes one component of
// a path (a data-file name in a list file, a user name): not empty, no "/" or
// "\\", not "." or "..", no ".." inside, no leading "-", no control characters.
// Such a name can never lead out of the folder it is joined to.
bool isPlainFileName(const QString& name);

} // namespace rupa
