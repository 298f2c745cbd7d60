/*
 * Parses the setup information file and builds the state of one run from it. ProfileFile::value
 * scans the raw bytes line by line for a section and key. parseSetupInfo reads Title, Folder and
 * the numbered Install, Group and Reg keys through it. prepareState finds the information file
 * beside the program with infNameFor and findWithoutCase, reads it, and sets installDir under the
 * data folder. resolve then maps an install index to a source, a destination and a relative path.
 * folderFromUninstallString gets a folder back from a stored removal command.
 */
#include "setup/setup_info.h"

#include "setup/cp932_text.h"

#include <QDir>
#include <QFileInfo>

namespace setup {

namespace {

// Byte limit applied to Title and Folder before they are converted to text.
constexpr qsizetype kMaxNameBytes = 99;

QByteArray trimmed(const QByteArray& s) {
    return s.trimmed();
}

bool sameText(const QByteArray& a, const QByteArray& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

ProfileFile::ProfileFile(QByteArray bytes) : bytes_(std::move(bytes)) {}

QByteArray ProfileFile::value(const QByteArray& section, const QByteArray& key) const {
    bool inSection = false;
    for (QByteArray line : bytes_.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        line = trimmed(line);
        if (line.startsWith('[')) {
            const qsizetype end = findSingleByte(line, ']');
            // A line starting with '[' but without a closing bracket leaves every following line
            // outside any section.
            inSection = end > 0 && sameText(trimmed(line.mid(1, end - 1)), section);
            continue;
        }
        // Lines starting with ';' are comments.
        if (!inSection || line.startsWith(';'))
            continue;
        const qsizetype eq = findSingleByte(line, '=');
        // eq <= 0 skips lines with no '=' and lines that start with '='.
        if (eq <= 0 || !sameText(trimmed(line.left(eq)), key))
            continue;
        QByteArray v = trimmed(line.mid(eq + 1));
        // Quotes are removed only when both ends carry the same kind, so 'abc' gives abc and "abc
        // is kept as it is.
        if (v.size() >= 2 &&
            ((v.startsWith('"') && v.endsWith('"')) || (v.startsWith('\'') && v.endsWith('\''))))
            v = v.mid(1, v.size() - 2);
        return v;
    }
    // A missing key reads as empty, the same as an empty value.
    return QByteArray();
}

std::optional<SetupInfo> parseSetupInfo(const QByteArray& bytes) {
    const ProfileFile file(bytes);
    SetupInfo info;
    info.title = fromCp932(cutBytes(file.value("Install", "Title"), kMaxNameBytes));
    info.folder = fromCp932(cutBytes(file.value("Install", "Folder"), kMaxNameBytes));
    if (info.title.isEmpty() || info.folder.isEmpty())
        return std::nullopt;
    info.resident = file.value("Install", "TSR").startsWith('1');
    info.open = fromCp932(withSlashes(file.value("Install", "Open")));
    info.icon = fromCp932(withSlashes(file.value("Install", "Icon")));
    // Numbered keys are read from 1 until the first empty one, so a gap at 3 stops the list at two
    // entries.
    for (unsigned n = 1;; ++n) {
        const QByteArray v = file.value("Install", QByteArray::number(n));
        if (v.isEmpty())
            break;
        const qsizetype comma = findSingleByte(v, ',');
        // Without a comma, the source and the destination are the same text.
        const QByteArray source = comma < 0 ? v : v.left(comma);
        const QByteArray destination = comma < 0 ? v : v.mid(comma + 1);
        info.install.append({fromCp932(withSlashes(source)), fromCp932(withSlashes(destination))});
    }
    for (unsigned n = 1;; ++n) {
        const QByteArray v = file.value("Group", QByteArray::number(n));
        // The group list ends at the first value without a comma, which includes a missing key.
        const qsizetype comma = findSingleByte(v, ',');
        if (comma < 0)
            break;
        GroupEntry g;
        g.title = fromCp932(v.left(comma));
        const QByteArray rest = v.mid(comma + 1);
        const qsizetype second = findSingleByte(rest, ',');
        // The target runs up to a second comma; the arguments take the rest, commas included.
        g.target = fromCp932(withSlashes(second < 0 ? rest : rest.left(second)));
        if (second >= 0)
            g.arguments = fromCp932(rest.mid(second + 1));
        info.group.append(g);
    }
    for (unsigned n = 1;; ++n) {
        const QByteArray v = file.value("Reg", QByteArray::number(n));
        if (v.isEmpty())
            break;
        info.reg.append(v);
    }
    return info;
}

QString infNameFor(const QString& exeName) {
    const qsizetype dot = exeName.lastIndexOf(QLatin1Char('.'));
    // "SETUP.EXE" has its dot at size-4 and gives "SETUP.INF"; "a.sh" has its dot at 1, not at 0,
    // and gives "a.sh.INF".
    if (dot >= 0 && dot == exeName.size() - 4)
        return exeName.left(exeName.size() - 3) + QStringLiteral("INF");
    return exeName + QStringLiteral(".INF");
}

QString findWithoutCase(const QString& folder, const QString& name) {
    // The exact name is tried first; after that, the first case-insensitive match in the folder
    // listing wins.
    if (QFileInfo::exists(folder + name))
        return name;
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString& e : entries) {
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    }
    return name;
}

SetupState::Resolved SetupState::resolve(int index) const {
    Resolved r;
    if (index == -1) {
        r.source = sourceDir + exeName;
        r.relative = exeName;
    } else if (index == 0) {
        r.source = infPath;
        r.relative = infName;
    } else {
        const InstallEntry& e = info.install[index - 1];
        // An absolute source is used as written; a relative one is taken from the setup program's
        // folder.
        r.source = e.source.startsWith(QLatin1Char('/')) ? e.source : sourceDir + e.source;
        r.relative = e.destination;
        // Leading slashes are removed so that destination always lies below installDir.
        while (r.relative.startsWith(QLatin1Char('/')))
            r.relative.remove(0, 1);
    }
    r.destination = installDir + r.relative;
    return r;
}

QString folderFromUninstallString(const QString& command) {
    QString text = command;
    qsizetype end = -1;
    if (text.startsWith(QLatin1Char('"'))) {
        text.remove(0, 1);
        end = text.indexOf(QLatin1Char('"'));
    } else {
        end = text.indexOf(QLatin1Char(' '));
    }
    if (end < 0)
        end = text.size();
    // The folder is cut after the last '/' before end. For example, "/h/app/un" -x (the path in
    // quotes) gives "/h/app/".
    const qsizetype slash = text.lastIndexOf(QLatin1Char('/'), end - 1);
    return slash < 0 ? QString() : text.left(slash + 1);
}

std::optional<SetupState> prepareState(const QString& programPath, const QString& dataHome) {
    SetupState s;
    const QFileInfo program(programPath);
    s.exePath = program.absoluteFilePath();
    s.sourceDir = program.absolutePath();
    if (!s.sourceDir.endsWith(QLatin1Char('/')))
        s.sourceDir += QLatin1Char('/');
    s.exeName = program.fileName();
    s.infName = findWithoutCase(s.sourceDir, infNameFor(s.exeName));
    s.infPath = s.sourceDir + s.infName;
    QFile file(s.infPath);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.read(1 << 20);
    std::optional<SetupInfo> info = parseSetupInfo(bytes);
    if (!info)
        return std::nullopt;
    s.info = *info;
    QString base = dataHome;
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    s.installDir = base + s.info.folder + QLatin1Char('/');
    return s;
}

} // namespace setup
