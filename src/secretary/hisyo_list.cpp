#include "secretary/hisyo_list.h"

#include "app/globals.h"
#include "app/paths.h"
#include "app/text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rupa {

std::vector<HisyoEntry> HisyoList::usable() const {
    std::vector<HisyoEntry> out;
    for (const HisyoEntry& e : entries)
        if (e.usable)
            out.push_back(e);
    return out;
}

const HisyoEntry* HisyoList::find(const QString& userName) const {
    for (const HisyoEntry& e : entries)
        if (e.usable && sameUserName(e.userName, userName))
            return &e;
    return nullptr;
}

HisyoList parseHisyoList(const QStringList& lines) {
    HisyoList list;
    qsizetype i = 0;
    while (i < lines.size()) {
        if (lines[i].trimmed().isEmpty()) {
            ++i;
            continue;
        }
        HisyoEntry e;
        e.name = lines[i];
        e.userName = i + 1 < lines.size() ? lines[i + 1] : QString();
        e.picture = i + 2 < lines.size() ? lines[i + 2] : QString();
        i += 3;
        e.usable = isPlainFileName(e.userName) && !list.find(e.userName);
        list.entries.push_back(e);
    }
    return list;
}

HisyoList readHisyoList() {
    const QString path = resolvePath(gProgramFolder + kHisyoListFile);
    FileError error = FileError::None;
    const QStringList lines = readTextLines(path, &error);
    HisyoList list = parseHisyoList(lines);
    list.fileFound = error == FileError::None;
    return list;
}

bool writeHisyoList(const HisyoList& list, QString* errorText) {
    QStringList lines;
    for (const HisyoEntry& e : list.entries)
        lines << e.name << e.userName << e.picture;
    return writeTextLines(resolvePath(gProgramFolder + kHisyoListFile), lines, errorText);
}

QString foldUserName(const QString& userName) {
    return userName.normalized(QString::NormalizationForm_KC).toCaseFolded();
}

bool sameUserName(const QString& a, const QString& b) {
    return foldUserName(a) == foldUserName(b);
}

QString existingUserSpelling(const QString& userName, const HisyoList& list) {
    if (const HisyoEntry* listed = list.find(userName))
        return listed->userName;
    const QStringList folders =
        QDir(gProgramFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    // The exact spelling first, so that a folder that differs only in case
    // from another is still found as itself.
    if (folders.contains(userName))
        return userName;
    for (const QString& f : folders)
        if (sameUserName(f, userName))
            return f;
    return QString();
}

namespace {

// The folder's identity, or {0, 0} when it cannot be looked at (links not followed).
std::pair<dev_t, ino_t> identity(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return {0, 0};
    return {st.st_dev, st.st_ino};
}

} // namespace

FireResult deleteUserFolder(const QString& userName) {
    FireResult result;
    result.refused = true;
    if (!isPlainFileName(userName) || sameUserName(userName, gUserName))
        return result;
    const QString programFolder = resolvePath(withTrailingSlash(gProgramFolder));
    const QString folder = resolvePath(programFolder + userName);
    // The case-blind lookup must stay inside the program folder and find a plain folder there.
    if (QFileInfo(folder).absolutePath() != QFileInfo(programFolder + QLatin1Char('x')).absolutePath())
        return result;
    const auto target = identity(folder);
    if (target.first == 0 && target.second == 0)
        return result;
    if (!gUserName.isEmpty() && identity(resolvePath(programFolder + gUserName)) == target)
        return result;

    // Opened without following a link: a folder swapped for a link after the
    // checks above is refused here, and everything below works relative to
    // this one folder.
    const int dirFd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0)
        return result;
    struct stat opened {};
    if (::fstat(dirFd, &opened) != 0 || opened.st_dev != target.first || opened.st_ino != target.second) {
        ::close(dirFd);
        return result;
    }
    result.refused = false;
    DIR* dir = ::fdopendir(dirFd);
    if (!dir) {
        ::close(dirFd);
        return result;
    }
    while (const dirent* entry = ::readdir(dir)) {
        struct stat st {};
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
            continue; // sub-folders, links and special files stay
        if (::unlinkat(dirFd, entry->d_name, 0) == 0)
            ++result.filesRemoved;
    }
    ::closedir(dir);
    // Fails, as it should, while a sub-folder or a link is left inside.
    result.folderRemoved = ::rmdir(QFile::encodeName(folder).constData()) == 0;
    return result;
}

} // namespace rupa
