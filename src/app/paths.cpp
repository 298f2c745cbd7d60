/*
 * Turns stored or system paths into paths this system can open. isWindowsStoredPath decides
 * whether backslashes are separators, and fromStoredPath converts only such paths. resolvePath
 * repairs a path that does not exist as given, component by component, taking the first folder
 * entry that matches without regard to case. fileExists and folderExists test the resolved path,
 * so a name stored in another case still counts as present.
 */
#include "app/paths.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace rupa {

bool isWindowsStoredPath(const QString& path) {
    // A path with no backslash is never Windows-style. Otherwise it is Windows-style with an ASCII
    // drive and colon, a leading double backslash, or no slash at all: "grp\back.bmp" qualifies,
    // "/home/a\b" does not.
    if (!path.contains(QLatin1Char('\\')))
        return false;
    const bool drive =
        path.size() >= 2 && path[0].isLetter() && path[0].unicode() < 0x80 && path[1] == QLatin1Char(':');
    return drive || path.startsWith(QLatin1String("\\\\")) || !path.contains(QLatin1Char('/'));
}

QString fromStoredPath(const QString& path) {
    if (!isWindowsStoredPath(path))
        return path;
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

QString withTrailingSlash(const QString& folder) {
    QString f = folder;
    if (f.isEmpty())
        return f;
    // A run of trailing slashes shrinks to one, so "a//" becomes "a/" and a lone "/" stays.
    while (f.size() > 1 && f.endsWith(QLatin1String("//")))
        f.chop(1);
    return f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/');
}

QString resolvePath(const QString& path) {
    const QString& p = path;
    // An exact hit is returned untouched, so the folder scan below runs only for paths that are
    // missing as given.
    if (p.isEmpty() || QFileInfo::exists(p))
        return p;
    const bool absolute = p.startsWith(QLatin1Char('/'));
    const bool trailing = p.endsWith(QLatin1Char('/'));
    const QStringList parts = p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QString();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        const QString direct = current + part;
        QString next = direct;
        // Dot parts pass through unchanged. Any other missing part is replaced by the first entry
        // of the folder so far that matches without regard to case.
        if (!QFileInfo::exists(direct) && part != QLatin1String(".") && part != QLatin1String("..")) {
            const QDir dir(current.isEmpty() ? QStringLiteral(".") : current);
            const QStringList entries =
                dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString& e : entries) {
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    next = current + e;
                    break;
                }
            }
            if (next == direct) // nothing matched: keep the rest as given
                return p;
        }
        // A slash joins each part to the next one, and ends the result only when the input ended
        // with one.
        current = (i + 1 < parts.size() || trailing) ? next + QLatin1Char('/') : next;
    }
    return current;
}

bool isPlainFileName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name.startsWith(QLatin1Char('-')) ||
        name.contains(QLatin1String("..")))
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        return c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F ||
               c.category() == QChar::Other_Control;
    });
}

bool fileExists(const QString& path) {
    return QFileInfo(resolvePath(path)).isFile();
}

bool folderExists(const QString& path) {
    return QFileInfo(resolvePath(path)).isDir();
}

} // namespace rupa
