#pragma once
// "user.dat": the secretaries hired on this computer, in hiring order, three
// lines each (the secretary's name, the user folder's name, a face picture or
// an empty line for the built-in face), CP932 with CR LF. It is a file people
// edit by hand, so reading is forgiving and writing keeps every entry it read.
#include <QString>
#include <QStringList>
#include <vector>

namespace rupa {

inline const QString kHisyoListFile = QStringLiteral("user.dat");
inline constexpr int kMaxHisyos = 10;

struct HisyoEntry {
    QString name;     // the secretary's name (the tray caption of that user)
    QString userName; // the user folder under the program folder
    QString picture;  // the face picture file, empty for the built-in face
    // False for an entry whose user name cannot be a folder name, or whose
    // folder an earlier entry already holds: it is kept in the file but never
    // offered, switched to or fired.
    bool usable = true;
};

struct HisyoList {
    std::vector<HisyoEntry> entries;
    bool fileFound = false;
    // The entries that may be offered.
    std::vector<HisyoEntry> usable() const;
    // The usable entry holding userName's folder (compared as folder names are), or nullptr.
    const HisyoEntry* find(const QString& userName) const;
};

// The list as it lies in the program folder. Blank lines where an entry would
// begin are skipped (a trailing blank line, an empty line between entries); a
// last entry cut short takes empty lines for what is missing. A file or a
// program folder that is not there reads as an empty list.
HisyoList readHisyoList();
HisyoList parseHisyoList(const QStringList& lines);
// Replaces "user.dat" atomically with every entry; false with the reason when it cannot.
bool writeHisyoList(const HisyoList& list, QString* errorText = nullptr);

// Two user names that name the same folder for a person: equal after width
// folding (ＡＢＣ and ABC, ｱ and ア) and case folding.
QString foldUserName(const QString& userName);
bool sameUserName(const QString& a, const QString& b);
// An existing folder of the program folder, or a listed user, that holds
// userName's folder; empty when there is none. Its spelling is the one to use.
QString existingUserSpelling(const QString& userName, const HisyoList& list);

// What firing a secretary left behind.
struct FireResult {
    bool refused = false; // nothing was touched (not a plain name, the user in use, a link)
    int filesRemoved = 0;
    bool folderRemoved = false;
};
// Removes the regular files directly in the user folder, then the folder when
// it is empty. Sub-folders (BackUp) and what they hold stay, a symbolic link
// is never followed nor its target touched, and the folder of the user in use
// (gUserName) is never touched.
FireResult deleteUserFolder(const QString& userName);

} // namespace rupa
