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

} // namespace rupa
