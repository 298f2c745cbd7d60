/*
 * Removes an installed product in stages and supplies the texts and the temporary-copy helpers
 * around that removal. copyForRemoval puts the program into a private folder under a temporary
 * root, isRemovalCopy recognises such a copy by its folder prefix and parent folder, and
 * deleteRemovalCopy deletes the copy and its folder. Remover::run drives the steps in a fixed
 * order: settings keys, the logged installed files, an interactive walk over whatever is left in
 * the installation folder, then the uninstall entry and the shortcuts. Each file deletion is
 * checked with inside() against the resolved installation folder, and removeUninstallEntry has to
 * run before removeShortcuts because it records the icon path that removeShortcuts deletes.
 */
#include "setup/remover.h"

#include "setup/cp932_text.h"
#include "setup/installer.h"
#include "setup/settings_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace setup {

namespace {

// Prefix of the private folder that copyForRemoval creates; isRemovalCopy looks for the same
// prefix, so the two always agree.
const QString kCopyPattern = QStringLiteral("setup-removal-");

QString deleteFailedText(const QString& path) {
    return path + QStringLiteral("の削除に失敗しました。このファイルをスキップして処理を続行します。");
}

// The extension is taken from the first dot, so "A.GID" matches but "a.b.gid" does not, because
// "b.gid" is compared with "gid"; case is ignored.
bool isHelpIndex(const QString& name) {
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot >= 0 && name.mid(dot + 1).compare(QLatin1String("gid"), Qt::CaseInsensitive) == 0;
}

} // namespace

QString removalQuestion(const SetupInfo& info) {
    QString text = info.title + QStringLiteral("を削除します。");
    if (info.resident)
        text += kRemoveResidentWarning;
    return text;
}

QString removalResultText(const SetupState& state, bool allRemoved) {
    if (allRemoved)
        return state.info.title + QStringLiteral("は正常に削除されました。");
    return state.installDir + QStringLiteral(" にはまだファイルが残っています。後で削除してください。");
}

QString copyForRemoval(const QString& programPath, const QString& tempRoot) {
    // QTemporaryDir replaces the trailing XXXXXX with random characters, giving a fresh folder
    // such as tempRoot/setup-removal-a1B2c3; it is invalid when that folder cannot be created.
    QTemporaryDir dir(tempRoot + QLatin1Char('/') + kCopyPattern + QStringLiteral("XXXXXX"));
    if (!dir.isValid())
        return QString();
    const QString copy = dir.path() + QLatin1Char('/') + QFileInfo(programPath).fileName();
    if (!QFile::copy(programPath, copy))
        return QString();
    // Adds the owner's execute bit to the original permissions so the copy can be started.
    QFile::setPermissions(copy, QFile::permissions(programPath) | QFileDevice::ExeOwner);
    // Without this, the folder and the copy would be deleted when dir goes out of scope at the
    // return, before anyone could run the copy.
    dir.setAutoRemove(false);
    return copy;
}

bool isRemovalCopy(const QString& path, const QString& tempRoot) {
    const QFileInfo info(path);
    const QFileInfo folder(info.absolutePath());
    // Both conditions must hold: the copy's folder name starts with the prefix, and that folder's
    // parent resolves to the same canonical path as tempRoot.
    return folder.fileName().startsWith(kCopyPattern) &&
           QFileInfo(folder.absolutePath()).canonicalFilePath() == QFileInfo(tempRoot).canonicalFilePath();
}

void deleteRemovalCopy(const QString& path, const QString& tempRoot) {
    if (!isRemovalCopy(path, tempRoot))
        return;
    const QString folder = QFileInfo(path).absolutePath();
    QFile::remove(path);
    // rmdir removes only an empty folder, so the folder stays if anything else was put in it.
    QDir().rmdir(folder);
}

Remover::Remover(const SetupState& state, Places places, Prompter& prompter)
    : state_(state), places_(std::move(places)), prompter_(prompter) {
    // Empty when installDir does not exist, and then inside() rejects every path.
    canonicalDir_ = QFileInfo(state_.installDir).canonicalFilePath();
}

bool Remover::inside(const QString& path) const {
    // The folder the entry lies in, with its links resolved, must be the
    // installation folder or below it: a link never leads the removal out.
    if (canonicalDir_.isEmpty())
        return false;
    const QString parent = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
    // With canonicalDir_ "/h/app", "/h/app/sub/x" has parent "/h/app/sub" and is accepted, while
    // "/h/apple/x" is rejected because of the appended '/'. Only the parent is resolved, so the
    // entry itself may still be a link.
    return parent == canonicalDir_ || parent.startsWith(canonicalDir_ + QLatin1Char('/'));
}

bool Remover::deleteFile(const QString& path) {
    // A link is removed itself; what it points to stays.
    return QFile::remove(path) || !(QFileInfo(path).exists() || QFileInfo(path).isSymLink());
}

bool Remover::run() {
    bool all = removeSettingsKeys();
    if (!removeFiles()) {
        all = false;
        // stopped_ is set only when the main program (entry 1) could not be deleted.
        if (stopped_)
            return false; // the uninstall entry and the shortcuts stay for the next attempt
    }
    // Shared by the whole recursion, so a Cancel at any depth ends the walk.
    bool cancelled = false;
    if (!walkFolder(state_.installDir, &cancelled))
        all = false;
    // These two steps still run after the walk was cancelled or left files behind.
    removeUninstallEntry();
    removeShortcuts();
    return all;
}

bool Remover::removeSettingsKeys() {
    // A Reg value must start with one of these roots followed by a backslash, compared with case,
    // so "hkey_current_user\..." is reported and skipped.
    static const QStringList roots = {QStringLiteral("HKEY_CURRENT_USER"),
                                      QStringLiteral("HKEY_LOCAL_MACHINE"),
                                      QStringLiteral("HKEY_CLASSES_ROOT")};
    SettingsFile store(places_.settingsFile);
    for (const QByteArray& raw : state_.info.reg) {
        const QString value = fromCp932(raw);
        const bool known = std::any_of(roots.begin(), roots.end(), [&](const QString& root) {
            return value.startsWith(root + QLatin1Char('\\'), Qt::CaseSensitive);
        });
        if (!known) {
            prompter_.tell(QStringLiteral("Regセクションがおかしいです。"), state_.info.title);
            continue;
        }
        store.deleteTree(value);
    }
    // Returns true in every case; malformed entries are only reported to the user.
    return true;
}

bool Remover::removeFiles() {
    const QString caption = state_.info.title;
    const QStringList log = readLog(state_.installDir + logNameFor(state_.infName));
    bool all = true;
    // Runs from the last install entry down to -1. Entry 1 is reached after the later entries, and
    // the information file (0) and the setup program (-1) come last, so a failure at entry 1
    // leaves those two in place for the next attempt.
    for (int index = state_.installCount(); index >= -1; --index) {
        const SetupState::Resolved r = state_.resolve(index);
        const QFileInfo info(r.destination);
        // Skipped without a message when the entry is not named in the log, nothing (not even a
        // dangling link) is there, or it lies outside the installation folder.
        if (!log.contains(r.relative) || !(info.exists() || info.isSymLink()) || !inside(r.destination))
            continue;
        // Linux lets a running program's file go; the program itself then
        // runs on from a deleted file, so a running main program is left.
        const bool running = index == 1 && productRunning(places_);
        if (!running && deleteFile(r.destination))
            continue;
        prompter_.tell(deleteFailedText(r.destination), caption);
        all = false;
        // Only a failure on the main program ends the loop; any other failure is reported and the
        // loop goes on.
        if (index == 1) {
            prompter_.tell(r.destination + QStringLiteral(" の削除に失敗しました。") + state_.info.title +
                               QStringLiteral("を終了して、もう一度アンインストールをやり直してください。"),
                           caption);
            stopped_ = true;
            return false;
        }
    }
    // The log has done its work once the files it names are gone.
    const QString logPath = state_.installDir + logNameFor(state_.infName);
    // The log goes only after the loop has finished without stopping.
    if (inside(logPath))
        QFile::remove(logPath);
    return all;
}

bool Remover::walkFolder(const QString& folder, bool* cancelled) {
    const QString caption = state_.info.title;
    QString dirPath = folder;
    // Trailing slashes are dropped so rmdir and the messages see "/h/app" rather than "/h/app/";
    // the size check keeps "/" as it is.
    while (dirPath.size() > 1 && dirPath.endsWith(QLatin1Char('/')))
        dirPath.chop(1);
    bool all = true;
    const QFileInfoList entries = QDir(dirPath).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name | QDir::DirsFirst);
    for (const QFileInfo& e : entries) {
        const QString path = e.absoluteFilePath();
        if (!inside(path))
            continue;
        // A link to a folder is treated as a file: the user is asked about it and only the link is
        // removed, so it is never followed.
        if (e.isDir() && !e.isSymLink()) {
            if (!walkFolder(path, cancelled))
                all = false;
            if (*cancelled)
                return false;
            continue;
        }
        // Help index files are deleted without asking, and a failure there does not change the
        // result.
        if (isHelpIndex(e.fileName())) {
            deleteFile(path);
            continue;
        }
        const Answer a = prompter_.ask(path + QStringLiteral(" - このファイルを削除してもいいですか？"),
                                       caption, Icon::Question, Buttons::YesNoCancel);
        if (a == Answer::Cancel) {
            *cancelled = true;
            return false;
        }
        if (a == Answer::Yes && !deleteFile(path)) {
            prompter_.tell(deleteFailedText(path), caption);
            all = false;
        }
        // A file the user keeps means the folder cannot be emptied, so the result becomes false.
        if (a == Answer::No)
            all = false;
    }
    // rmdir succeeds only on an empty folder, so any entry that is left makes this fail and be
    // reported.
    if (QFileInfo(dirPath).isDir() && !QDir().rmdir(dirPath)) {
        prompter_.tell(dirPath + QStringLiteral(" - ディレクトリの削除に失敗しました"), caption);
        all = false;
    }
    return all;
}

void Remover::removeUninstallEntry() {
    SettingsFile store(places_.settingsFile);
    const QString key = kUninstallKey + state_.info.folder;
    // Kept for removeShortcuts; empty when the entry has no DisplayIcon value.
    iconFile_ = store.value(key, QStringLiteral("DisplayIcon")).value_or(QString());
    store.deleteTree(key);
}

void Remover::removeShortcuts() {
    const SetupInfo& info = state_.info;
    const ShortcutFiles files = shortcutFiles(info, places_);
    // An entry goes, and so do the folders above it that it leaves empty, up
    // to the user's data or configuration folder (never those themselves).
    auto removeEntry = [&](const QString& path) {
        const QFileInfo f(path);
        if (!f.isSymLink() && !f.isFile())
            return;
        QFile::remove(path);
        for (const QString& base : {places_.dataHome, places_.configHome}) {
            if (!path.startsWith(base + QLatin1Char('/')))
                continue;
            // Climbs the parent folders while each one is longer than base and can be removed.
            // With base /h/.local/share and the entry .../applications/x/y.desktop, it tries
            // .../applications/x, then .../applications, and stops before base.
            for (QString dir = f.absolutePath(); dir.size() > base.size() && QDir().rmdir(dir);)
                dir = QFileInfo(dir).absolutePath();
        }
    };
    if (!info.group.isEmpty()) {
        for (const QString& f : files.groupEntries)
            removeEntry(f);
        QDir().rmdir(files.groupFolder); // only when nothing else was put there
        QDir().rmdir(places_.applications());
        removeEntry(files.directoryFile);
        removeEntry(files.menuFile);
    }
    removeEntry(files.menuEntry);
    removeEntry(files.desktopEntry);
    removeEntry(files.autostartEntry);
    // The icon this installation put in the theme, and nothing else of it.
    const QString iconName = desktopId(info) + QStringLiteral(".png");
    const QString theme = places_.dataHome + QStringLiteral("/icons/hicolor/");
    // The icon is removed only when it lies in the hicolor theme under dataHome, is named after
    // this desktop id, and its path holds no "/../" that could climb out of the theme.
    if (!iconFile_.isEmpty() && iconFile_.startsWith(theme) && QFileInfo(iconFile_).fileName() == iconName &&
        !iconFile_.contains(QLatin1String("/../")))
        removeEntry(iconFile_);
}

} // namespace setup
