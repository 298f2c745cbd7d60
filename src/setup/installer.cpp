/*
 * Carries out the installation that the wizard drives: it checks the typed folder and its free
 * space, copies each install entry with the sub-folders it needs, and writes the files that go
 * outside the folder, namely the icon, the .desktop, .directory and .menu files, and the uninstall
 * entry. Installer::runStep dispatches by step number. Step 0 creates the installation folder, and
 * the steps up to installCount() + 2 pass step - 2 to copyEntry. lastStep() installs the icon,
 * then the shortcuts, then the uninstall entry. The icon must come first because it sets icon_,
 * which each shortcut names.
 */
#include "setup/installer.h"

#include "setup/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace setup {

namespace {

// Strips every trailing slash but keeps the root: "/opt/app//" gives "/opt/app", and "/" stays
// "/".
QString withoutTrailingSlash(QString path) {
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// Splits on "/" and looks for a whole ".." segment, so "a/../b" is refused while "a/..b" passes;
// an empty path is refused too.
bool hasParentStep(const QString& relative) {
    const QStringList parts = relative.split(QLatin1Char('/'));
    return parts.contains(QStringLiteral("..")) || relative.isEmpty();
}

// Escapes a Desktop Entry string value so that it stays on its one line: backslash is doubled, and
// newline, tab and carriage return become \n, \t and \r. For example, "a\b" gives "a\\b".
QString escapeValue(const QString& s) {
    QString out;
    for (QChar c : s) {
        if (c == QLatin1Char('\\'))
            out += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            out += QLatin1String("\\t");
        else if (c == QLatin1Char('\r'))
            out += QLatin1String("\\r");
        else
            out += c;
    }
    return out;
}

QString xmlEscaped(const QString& s) {
    return s.toHtmlEscaped();
}

// Creates the parent folders, then writes through QSaveFile, which fills a temporary file and
// renames it over path only on commit. It returns false when open, a short write or the commit
// fails, and in that case the old file is untouched.
bool writeAtomically(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (QFileInfo(path).isSymLink())
        QFile::remove(path); // the entry is replaced, never what a link points to
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return false;
    return file.commit();
}

// The width of a square PNG picture; 0 for anything else.
int squarePngSize(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // A PNG starts with an 8-byte signature, then the first chunk's 4-byte length and its type
    // "IHDR" at offset 12, followed by the width at 16 and the height at 20.
    const QByteArray head = file.read(24);
    if (head.size() < 24 || !head.startsWith("\x89PNG\r\n\x1a\n") || head.mid(12, 4) != "IHDR")
        return 0;
    // Reads four bytes big-endian: 00 00 00 30 gives 48.
    auto be32 = [&](int at) {
        return (quint32(quint8(head[at])) << 24) | (quint32(quint8(head[at + 1])) << 16) |
               (quint32(quint8(head[at + 2])) << 8) | quint32(quint8(head[at + 3]));
    };
    const quint32 w = be32(16), h = be32(20);
    // Only a square of 1 to 1024 pixels is accepted; that size names the hicolor folder the
    // picture is copied to.
    return (w == h && w > 0 && w <= 1024) ? int(w) : 0;
}

} // namespace

// Reads UninstallString of this product's uninstall entry. A missing value is taken as an empty
// string, and an empty folder derived from it leaves the proposed installDir as it was.
void proposePreviousFolder(SetupState& state, const Places& places) {
    const SettingsFile store(places.settingsFile);
    const QString command =
        store.value(kUninstallKey + state.info.folder, QStringLiteral("UninstallString")).value_or(QString());
    const QString previous = folderFromUninstallString(command);
    if (!previous.isEmpty())
        state.installDir = previous;
}

QString installDirFromText(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QString();
    // cleanPath collapses doubled slashes, "." and ".." and drops a trailing slash, which is then
    // put back once. For example, " /opt//app/./ " gives "/opt/app/", while "/" stays "/" and
    // installDirProblem refuses it.
    QString dir = QDir::cleanPath(t);
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

// Empty text counts as the root; anything else that does not start with "/" is not absolute and
// gets the second message.
QString installDirProblem(const QString& installDir) {
    if (installDir.isEmpty() || installDir == QLatin1String("/"))
        return QStringLiteral("ルートディレクトリにはインストールできません。");
    if (!installDir.startsWith(QLatin1Char('/')))
        return QStringLiteral("「C:\\Soft」のように、ドライブ名も含めた正しいパス名を指定してください。");
    return QString();
}

quint64 freeTenth(quint64 bytesAvailable, quint64 blockSize) {
    if (blockSize == 0)
        return 0;
    // Counts whole blocks: 1,000,000 bytes free with 4096-byte blocks is 244 blocks, or 24 after
    // the division by 10, which gives 98,304 bytes.
    return (bytesAvailable / blockSize / 10) * blockSize;
}

quint64 freeTenthAt(const QString& folder) {
    QString existing = withoutTrailingSlash(folder);
    // The folder need not exist yet, so the walk goes up to the nearest existing directory, which
    // is on the file system the folder would be created on. Reaching a path that is its own parent
    // without finding a directory gives 0.
    while (!existing.isEmpty() && !QFileInfo(existing).isDir()) {
        const QString parent = QFileInfo(existing).path();
        if (parent == existing)
            return 0;
        existing = parent;
    }
    const QStorageInfo storage(existing);
    // An invalid storage, or a negative size or block size, gives 0 instead of a figure.
    if (!storage.isValid() || storage.bytesAvailable() < 0 || storage.blockSize() <= 0)
        return 0;
    return freeTenth(quint64(storage.bytesAvailable()), quint64(storage.blockSize()));
}

QString lowSpaceQuestion(quint64 tenth) {
    return QStringLiteral(
               "指定されたドライブの残り容量が %1メガバイトしかありません。かまわずにインストールしますか？")
        .arg(tenth / 102 / 1024);
}

// Creates one level only, so its parent must already exist. The root and an existing directory,
// including one reached through a link, count as done. A file, or a link that does not lead to a
// directory, gets the first message; a failed mkdir gets the second; both return false.
bool createFolderLevel(const QString& path, Prompter& prompter, const QString& caption) {
    const QString p = withoutTrailingSlash(path);
    if (p == QLatin1String("/"))
        return true;
    const QFileInfo info(p);
    if (info.isDir())
        return true;
    if (info.exists() || info.isSymLink()) {
        prompter.tell(p + QStringLiteral(" - 同じ名前のファイルが既に存在するのでフォルダが作成できません。"),
                      caption);
        return false;
    }
    if (!QDir().mkdir(p)) {
        prompter.tell(p + QStringLiteral(" のフォルダ作成に失敗しました。"), caption);
        return false;
    }
    return true;
}

bool createFolderPath(const QString& path, Prompter& prompter, const QString& caption) {
    // Builds the path from the root one level at a time: "/opt/app/" tries "/opt", then
    // "/opt/app", and stops at the first level that fails, whose message has already been shown.
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current;
    for (const QString& part : parts) {
        current += QLatin1Char('/') + part;
        if (!createFolderLevel(current, prompter, caption))
            return false;
    }
    return true;
}

bool testFolderCreation(const QString& installDir, Prompter& prompter, const QString& caption) {
    const QString dir = withoutTrailingSlash(installDir);
    if (QFileInfo(dir).isDir())
        return true;
    if (!createFolderPath(dir, prompter, caption))
        return false;
    // Only the deepest level is removed again, and QDir::rmdir removes it only while it is empty;
    // the levels above it that were made here stay.
    QDir().rmdir(dir);
    return true;
}

// Keeps ASCII letters, digits, "-", "_" and ".", and turns each other UTF-16 code unit into "_".
// For example, "My App 2" gives "My_App_2".
QString desktopId(const SetupInfo& info) {
    QString id;
    for (QChar c : info.folder) {
        const bool plain = (c.unicode() < 0x80 && c.isLetterOrNumber()) || c == QLatin1Char('-') ||
                           c == QLatin1Char('_') || c == QLatin1Char('.');
        id += plain ? c : QLatin1Char('_');
    }
    return id;
}

QString execLine(const QString& target, const QString& arguments) {
    auto quoted = [](const QString& arg) {
        QString q = QStringLiteral("\"");
        for (QChar c : arg) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
                c == QLatin1Char('\\'))
                q += QLatin1Char('\\');
            q += c;
        }
        return q + QLatin1Char('"');
    };
    QString line = quoted(target);
    for (const QString& a : arguments.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        line += QLatin1Char(' ') + quoted(a);
    line.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return line;
}

QByteArray desktopEntry(const QString& name, const QString& target, const QString& arguments,
                        const QString& workingDir, const QString& icon) {
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\n");
    text += QStringLiteral("Name=") + escapeValue(name) + QLatin1Char('\n');
    // The Exec line is escaped again as a string value, on top of its quoting, so a backslash in a
    // path ends up as four in the file.
    text += QStringLiteral("Exec=") + escapeValue(execLine(target, arguments)) + QLatin1Char('\n');
    text += QStringLiteral("Path=") + escapeValue(workingDir) + QLatin1Char('\n');
    if (!icon.isEmpty())
        text += QStringLiteral("Icon=") + escapeValue(icon) + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n");
    return text.toUtf8();
}

// Every path is derived from desktopId, so one product's files share a name. Group entries are
// numbered from 1 in a folder of their own under applications, one file for each Group entry.
ShortcutFiles shortcutFiles(const SetupInfo& info, const Places& places) {
    ShortcutFiles f;
    const QString id = desktopId(info);
    f.groupFolder = places.applications() + QLatin1Char('/') + id;
    for (qsizetype n = 1; n <= info.group.size(); ++n)
        f.groupEntries << f.groupFolder + QStringLiteral("/%1.desktop").arg(n);
    f.directoryFile = places.directories() + QLatin1Char('/') + id + QStringLiteral(".directory");
    f.menuFile = places.mergedMenus() + QLatin1Char('/') + id + QStringLiteral(".menu");
    f.menuEntry = places.applications() + QLatin1Char('/') + id + QStringLiteral(".desktop");
    f.desktopEntry = places.desktop + QLatin1Char('/') + id + QStringLiteral(".desktop");
    f.autostartEntry = places.autostart() + QLatin1Char('/') + id + QStringLiteral(".desktop");
    return f;
}

// Replaces the last three characters whatever they are: "SETUP.INF" gives "SETUP.LOG", while a
// name shorter than three, such as "ab", gets ".LOG" appended.
QString logNameFor(const QString& infName) {
    return infName.size() >= 3 ? infName.left(infName.size() - 3) + QStringLiteral("LOG")
                               : infName + QStringLiteral(".LOG");
}

// A missing or unreadable log gives an empty list, and blank lines are dropped.
QStringList readLog(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// state and prompter are held by reference and must outlive the Installer; places is kept as a
// member of its own.
Installer::Installer(SetupState& state, Places places, Prompter& prompter)
    : state_(state), places_(std::move(places)), prompter_(prompter) {}

void Installer::runStep(int step, bool wantStartMenu, bool wantDesktop) {
    if (step == 0) {
        createFolderPath(state_.installDir, prompter_, state_.info.title);
    } else if (step <= state_.installCount() + 2) {
        copyEntry(step - 2);
    } else if (step == lastStep()) {
        icon_ = installIcon();
        // A resident product gets only its autostart entry, which createShortcuts writes whatever
        // the two flags are; here they are passed as false.
        if (state_.info.resident)
            createShortcuts(false, false);
        else
            createShortcuts(wantStartMenu, wantDesktop);
        writeUninstallEntry();
    }
}

// The log is read, extended and written back whole each time. An entry that is already listed is
// left alone, so copying a file twice names it once.
void Installer::addToLog(const QString& relative) {
    const QString path = state_.installDir + logNameFor(state_.infName);
    QStringList log = readLog(path);
    if (log.contains(relative))
        return;
    log << relative;
    writeAtomically(path, (log.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
}

bool Installer::copyEntry(int index) {
    // resolve gives the entry's source, its destination, and its path relative to the installation
    // folder, which is used for the sub-folders and the log.
    const SetupState::Resolved r = state_.resolve(index);
    const QString caption = state_.info.title;
    // A destination that would climb out of the installation folder is no destination.
    if (hasParentStep(r.relative)) {
        prompter_.tell(r.source + QStringLiteral(" のコピーに失敗しました。"), caption);
        return false;
    }
    const QStringList parts = r.relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString folder = state_.installDir;
    // Every part but the last, which is the file name, is a folder created in turn under
    // installDir, which ends in "/". For example, "bin/data/x.dat" makes "bin" and then
    // "bin/data".
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        folder += parts[i];
        if (!createFolderLevel(folder, prompter_, caption))
            return false;
        folder += QLatin1Char('/');
    }
    // A program that is running cannot be written over (an old version still started).
    const QFileInfo existing(r.destination);
    if (existing.exists() && !existing.isSymLink()) {
        // Opening a running program for writing fails with ETXTBSY on Linux, and without O_TRUNC
        // this open changes nothing in the file. Any other failure to open is left for the copy
        // below to report.
        const int fd = ::open(QFile::encodeName(r.destination).constData(), O_WRONLY | O_CLOEXEC);
        if (fd < 0 && errno == ETXTBSY) {
            prompter_.tell(r.destination + QStringLiteral(" は他で使用中のため上書きできません。"), caption);
            return false;
        }
        if (fd >= 0)
            ::close(fd);
    }
    QFile source(r.source);
    bool ok = source.open(QIODevice::ReadOnly);
    if (ok) {
        // A link at the destination is removed so that the new file takes its place instead of
        // being written through it.
        if (QFileInfo(r.destination).isSymLink())
            QFile::remove(r.destination);
        QSaveFile out(r.destination);
        ok = out.open(QIODevice::WriteOnly);
        // Copies in 1 MiB chunks. A read error or a short write ends the loop with ok false, and
        // an uncommitted QSaveFile discards its temporary file, so the old destination stays.
        while (ok && !source.atEnd()) {
            const QByteArray chunk = source.read(1 << 20);
            ok = source.error() == QFileDevice::NoError && out.write(chunk) == chunk.size();
        }
        ok = ok && out.commit();
    }
    if (!ok) {
        prompter_.tell(r.source + QStringLiteral(" のコピーに失敗しました。"), caption);
        return false;
    }
    // The copy keeps the source's permissions plus owner read and write, so a later installation
    // or removal can replace it. Only a copied file reaches the log.
    QFile::setPermissions(r.destination,
                          source.permissions() | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    addToLog(r.relative);
    return true;
}

QString Installer::installIcon() {
    // The icon is a path inside the installation folder, so this runs after the copies. A ".."
    // step, a picture that is not a square PNG, or any failed step gives an empty name, and then
    // no Icon line is written.
    if (state_.info.icon.isEmpty() || hasParentStep(state_.info.icon))
        return QString();
    const QString picture = state_.installDir + state_.info.icon;
    const int size = squarePngSize(picture);
    if (size == 0)
        return QString();
    QFile file(picture);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QString id = desktopId(state_.info);
    // The picture goes to hicolor/NxN/apps/<id>.png, so the returned id works as an icon theme
    // name; the path is recorded as DisplayIcon of the uninstall entry.
    const QString target = places_.hicolorApps(size) + QLatin1Char('/') + id + QStringLiteral(".png");
    if (!writeAtomically(target, file.readAll()))
        return QString();
    SettingsFile(places_.settingsFile)
        .setValue(kUninstallKey + state_.info.folder, QStringLiteral("DisplayIcon"), target);
    return id;
}

void Installer::writeShortcut(const QString& file, const QString& name, const QString& target,
                              const QString& arguments) {
    writeAtomically(file,
                    desktopEntry(name, target, arguments, withoutTrailingSlash(state_.installDir), icon_));
}

void Installer::createShortcuts(bool wantStartMenu, bool wantDesktop) {
    const SetupInfo& info = state_.info;
    const ShortcutFiles files = shortcutFiles(info, places_);
    // Entry 1 is the program that the single menu, desktop and autostart entries start.
    const QString main = state_.resolve(1).destination;
    if (info.resident) {
        writeShortcut(files.autostartEntry, info.title, main, QString());
        return;
    }
    if (wantStartMenu && info.group.isEmpty()) {
        writeShortcut(files.menuEntry, info.title, main, QString());
    } else if (wantStartMenu) {
        const QString id = desktopId(info);
        QString includes;
        // groupEntries holds one file per Group entry, so index i matches. Each target is relative
        // to the installation folder.
        for (qsizetype i = 0; i < info.group.size(); ++i) {
            const GroupEntry& g = info.group[i];
            writeShortcut(files.groupEntries[i], g.title, state_.installDir + g.target, g.arguments);
            // The menu names each file by its desktop-file ID, which the menu specification
            // derives from the path under applications with "/" turned into "-": "<id>/1.desktop"
            // becomes "<id>-1.desktop".
            includes += QStringLiteral("      <Filename>%1-%2.desktop</Filename>\n").arg(id).arg(i + 1);
        }
        QString directory = QStringLiteral("[Desktop Entry]\nType=Directory\nName=") +
                            escapeValue(info.title) + QLatin1Char('\n');
        if (!icon_.isEmpty())
            directory += QStringLiteral("Icon=") + icon_ + QLatin1Char('\n');
        writeAtomically(files.directoryFile, directory.toUtf8());
        // The merged menu adds a submenu under Applications named after the id. The submenu takes
        // its name and icon from "<id>.directory", the file written just above, and lists the
        // group entries.
        const QString menu =
            QStringLiteral("<Menu>\n  <Name>Applications</Name>\n  <Menu>\n    <Name>%1</Name>\n"
                           "    <Directory>%1.directory</Directory>\n    <Include>\n%2    </Include>\n"
                           "  </Menu>\n</Menu>\n")
                .arg(xmlEscaped(id), includes);
        writeAtomically(files.menuFile, menu.toUtf8());
    }
    // Only a desktop folder the user has gets a shortcut.
    if (wantDesktop && QFileInfo(places_.desktop).isDir()) {
        writeShortcut(files.desktopEntry, info.title, main, QString());
        // Desktops start only entries their owner marked as trusted programs.
        QFile::setPermissions(files.desktopEntry,
                              QFile::permissions(files.desktopEntry) | QFileDevice::ExeOwner);
    }
}

// The uninstall string quotes the setup program inside the installation folder and adds "/r", the
// removal request. For example, "/opt/app/" with exeName "setup" gives "/opt/app/setup" /r, and
// proposePreviousFolder reads it back.
void Installer::writeUninstallEntry() {
    SettingsFile store(places_.settingsFile);
    const QString key = kUninstallKey + state_.info.folder;
    store.setValue(key, QStringLiteral("DisplayName"), state_.info.title);
    store.setValue(key, QStringLiteral("UninstallString"),
                   QLatin1Char('"') + state_.installDir + state_.exeName + QStringLiteral("\" /r"));
}

} // namespace setup
