// DATACLASS::Load and the recovery of missing or damaged files. Recovery
// is a bounded loop: every round that does not finish has replaced the file
// (restored a backup, started it over) or changed its mode, and reads again.
// No path replaces a damaged file before its bytes are kept, and where the
// mend cannot be written the readable records are used from memory only.
// Questions are asked as the recovery goes; everything that only informs is
// returned in the LoadResult, so that a caller decides where it is told.
#include "data/data_file.h"

#include "app/globals.h"
#include "app/paths.h"
#include "app/program_end.h"
#include "app/settings_store.h"
#include "app/text_file.h"
#include "app/vb.h"
#include "data/data_file_messages.h"
#include "data/data_file_parse.h"
#include "data/youken_attr.h"
#include "platform/file_io.h"
#include "platform/message_box.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cerrno>

namespace rupa {

using platform::MsgBox;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QByteArray kHeaderBytes("\"Ver2.15\"\r\n\r\n\r\n");

// Ten backup generations, the file's own comeback and a few mode changes.
constexpr int kMaxLoadRounds = 16;
constexpr int kMaxDamagedCopies = 100;

int backupChoice() {
    return ValInt(
        GetSetting(kUtilityAppKey, kUtilitySection, QStringLiteral("UseBackUp"), QStringLiteral("0")));
}

// A data file read in pieces, for the parser.
class FileSource : public ByteSource {
public:
    explicit FileSource(const QString& path) : reader_(path) {}
    const platform::FileIoResult& status() const { return reader_.status(); }
    qint64 bytesRead() const { return read_; }
    qsizetype readMore(QByteArray& into) override {
        const qsizetype n = reader_.readInto(into, 64 * 1024);
        if (n > 0)
            read_ += n;
        return n;
    }

private:
    platform::FileReader reader_;
    qint64 read_ = 0;
};

FileError fileErrorOf(int error) {
    switch (error) {
    case ENOENT:
        return FileError::NotFound;
    case EACCES:
    case EPERM:
        return FileError::AccessDenied;
    case EISDIR:
        return FileError::IsDirectory;
    default:
        return FileError::WriteFailed;
    }
}

// Removes what saves killed half-way left beside a data file, once a run for
// each file: a later load finds nothing new there from this program.
void sweepStaleTemporaries(const QString& path) {
    static QSet<QString> swept;
    if (gReadOnlyFiles || swept.contains(path))
        return;
    swept.insert(path);
    platform::removeStaleTemporaries(path);
}

// Why a file cannot be replaced where it lies; empty when it can.
QString replaceCause(const QString& path) {
    if (gReadOnlyFiles)
        return QStringLiteral("読み取り専用で動作しています");
    const int blocked = platform::replaceBlockedBy(path);
    return blocked == 0 ? QString() : platform::describeFileError(blocked);
}

void tell(LoadResult& out, const QString& text, MsgButtons buttons = MsgButtons::Ok,
          MsgIcon icon = MsgIcon::None) {
    out.notices.append({text, buttons, icon});
}

} // namespace

QStringList LoadResult::texts() const {
    QStringList all;
    for (const LoadNotice& notice : notices)
        all << notice.text;
    return all;
}

void LoadResult::add(const LoadResult& other) {
    status = std::max(status, other.status);
    notices += other.notices;
    endsProgram = endsProgram || other.endsProgram;
}

void reportLoad(const LoadResult& result) {
    for (const LoadNotice& notice : result.notices)
        MsgBox(notice.text, notice.buttons, notice.icon);
    if (result.endsProgram)
        EndProgram();
}

LoadResult DATACLASS::Load() {
    LoadResult result;
    if (gSaving != 0)
        return result;
    if (SymbolName.isEmpty() || Filename.isEmpty()) {
        tell(result, QStringLiteral("ClassName が イニシャライズされていません。"));
        result.status = LoadResult::Status::NotRead;
        return result;
    }
    // The file kept changing under our hands when no round finishes: it is
    // tried again at the next load.
    result.status = LoadResult::Status::NotRead;
    for (int round = 0; round < kMaxLoadRounds; ++round) {
        if (const RoundStatus status = loadRound(result)) {
            result.status = *status;
            break;
        }
    }
    if (result.status == LoadResult::Status::Loaded && !readOnlyReason_.isEmpty())
        result.status = LoadResult::Status::ReadOnly;
    return result;
}

int DATACLASS::LoadData() {
    const LoadResult result = Load();
    reportLoad(result);
    return result.ok() ? 0 : 1;
}

DATACLASS::RoundStatus DATACLASS::loadRound(LoadResult& out) {
    const bool backupLoad = NowMode == QLatin1String("BackUpLoad");
    const QString path = resolvePath(backupLoad ? backupPath(0) : filePath());
    if (!backupLoad)
        sweepStaleTemporaries(path);
    if (!QFileInfo(path).isFile())
        return handleMissingFile(backupLoad, out);

    if (NowMode == QLatin1String("BackUp") || NowMode == QLatin1String("NoDataFile")) {
        const bool wasBackup = NowMode == QLatin1String("BackUp");
        NowMode.clear();
        LastFileTime = QDateTime(); // the real file must be read, whatever its time
        if (backupChoice() == 0)
            tell(out, SymbolName + QStringLiteral("が見つかりました。") +
                          (wasBackup ? QStringLiteral("バックアップモードを終了します。") : QString()));
    }
    if (backupLoad) {
        NowMode = QStringLiteral("BackUp");
        LastFileTime = QDateTime();
    }
    // Any change of time counts: another computer's clock may run behind ours.
    const QDateTime modified = QFileInfo(path).lastModified();
    const FileStamp stamp = stampOf(path);
    // Another computer's save shows as another inode or size too, where a
    // file system keeps times in whole seconds.
    if (LastFileTime.isValid() && modified == LastFileTime && (!stamp_.valid() || stamp == stamp_))
        return LoadResult::Status::Unchanged;

    const auto unreadable = [&](const platform::FileIoResult& read) {
        if (read.error != EACCES && read.error != EPERM)
            tell(out, messages::cannotRead(path));
        return LoadResult::Status::NotRead;
    };
    // Records are read as the bytes come, so a large file is never held
    // twice; what is in memory stays until the whole file has been read.
    FileSource source(path);
    if (!source.status().ok())
        return unreadable(source.status());
    ParsedDataFile parsed = parseDataFile(source, isErrandFile());
    if (parsed.readFailed)
        return unreadable(source.status());
    // Damage is rare: only then are the bytes read again whole, to be kept
    // before anything replaces them.
    QByteArray bytes;
    if (parsed.outcome == ParsedDataFile::Outcome::Broken || parsed.firstBadCharLine > 0 ||
        parsed.strayTail) {
        const platform::FileIoResult again = platform::readFileBytes(path, &bytes);
        if (!again.ok())
            return unreadable(again);
        if (bytes.size() != source.bytesRead() || QFileInfo(path).lastModified() != modified)
            return std::nullopt; // changed while it was read: read the new one
    }
    ColData.clear();
    loadedCleanly_ = false;
    readOnlyReason_.clear();
    const DataVersion version = parsed.version.version;
    if (version == DataVersion::Older210 || version == DataVersion::Other) {
        tell(out, version == DataVersion::Older210 ? QStringLiteral("バージョンの低いデータです｡")
                                                   : messages::newerVersion());
        out.endsProgram = true;
        return LoadResult::Status::NotRead;
    }
    ColData.reserve(qsizetype(parsed.records.size()));
    while (!parsed.records.empty()) {
        addLoadedRecord(std::move(parsed.records.front()));
        parsed.records.pop_front();
    }
    if (parsed.outcome == ParsedDataFile::Outcome::Broken)
        return recoverBrokenFile(bytes, modified, out);

    LastFileTime = modified;
    stamp_ = stamp;
    nextRestoreGeneration_ = 0;
    // Bytes a save would not write back (characters that did not decode, a
    // stray tail) are kept before any save can replace them.
    if (parsed.firstBadCharLine > 0 || parsed.strayTail) {
        QString cause = NowMode.isEmpty() ? replaceCause(path) : QStringLiteral("バックアップ使用中");
        const QString kept = cause.isEmpty() ? keepDamagedCopy(bytes, &cause) : QString();
        if (kept.isEmpty() && parsed.firstBadCharLine > 0)
            readOnlyReason_ = cause;
        if (parsed.firstBadCharLine > 0)
            tell(out, messages::badCharacters(path, parsed.firstBadCharLine, kept), MsgButtons::Ok,
                 MsgIcon::Exclamation);
    } else {
        loadedCleanly_ = NowMode.isEmpty();
    }
    if (isErrandFile())
        ReadYoukenAttr(Filename, ColData);
    return LoadResult::Status::Loaded;
}

bool DATACLASS::readUnderLock(const QString& path, RecordCollection& fresh, FileStamp& stamp,
                              QString* message) {
    stamp = stampOf(path);
    FileSource source(path);
    ParsedDataFile parsed;
    if (source.status().ok())
        parsed = parseDataFile(source, isErrandFile());
    // Anything short of a clean read is left to the next load, which knows how
    // to recover; a save never writes over a file it could not read whole.
    if (!source.status().ok() || parsed.readFailed || parsed.outcome != ParsedDataFile::Outcome::Complete ||
        parsed.firstBadCharLine > 0 || parsed.strayTail || parsed.version.version != DataVersion::Current) {
        *message = messages::cannotRead(path);
        return false;
    }
    // The records join this file's collection the way a load adds them.
    std::swap(ColData, fresh);
    ColData.clear();
    ColData.reserve(qsizetype(parsed.records.size()));
    while (!parsed.records.empty()) {
        addLoadedRecord(std::move(parsed.records.front()));
        parsed.records.pop_front();
    }
    std::swap(ColData, fresh);
    if (isErrandFile())
        ReadYoukenAttr(Filename, fresh);
    return true;
}

QString DATACLASS::keepDamagedCopy(const QByteArray& bytes, QString* cause) const {
    const QString folder = userFolder() + QStringLiteral("BackUp/");
    if (!QDir().mkpath(folder)) {
        *cause = platform::describeFileError(EACCES);
        return QString();
    }
    for (int n = 0; n < kMaxDamagedCopies; ++n) {
        const QString name =
            folder + Filename + QStringLiteral(".broken") + (n == 0 ? QString() : QString::number(n));
        const QString existing = resolvePath(name);
        if (QFileInfo(existing).exists()) {
            QByteArray there;
            if (platform::readFileBytes(existing, &there).ok() && there == bytes)
                return existing; // the same damage was kept before
            continue;
        }
        const platform::FileIoResult written = platform::replaceFileBytes(name, bytes);
        if (written.ok())
            return name;
        *cause = written.description;
        return QString();
    }
    *cause = QStringLiteral("壊れたファイルの控えが多すぎます");
    return QString();
}

bool DATACLASS::replaceDamagedFile(const QByteArray& original, const QByteArray& replacement, QString* keptAt,
                                   QString* cause) {
    *keptAt = original.isEmpty() ? QString() : keepDamagedCopy(original, cause);
    if (!original.isEmpty() && keptAt->isEmpty())
        return false;
    const platform::FileIoResult written = platform::replaceFileBytes(resolvePath(filePath()), replacement);
    if (!written.ok())
        *cause = written.description;
    return written.ok();
}

LoadResult::Status DATACLASS::useReadOnly(const QString& cause, const QDateTime& modified, LoadResult& out) {
    tell(out, messages::damagedReadOnly(SymbolName + kCrLf + FileLocate + Filename, cause), MsgButtons::Ok,
         MsgIcon::Critical);
    readOnlyReason_ = cause;
    LastFileTime = modified; // asked once: the same damage is not read again until the file changes
    return LoadResult::Status::ReadOnly;
}

DATACLASS::RoundStatus DATACLASS::recoverBrokenFile(const QByteArray& original, const QDateTime& modified,
                                                    LoadResult& out) {
    const QString where = SymbolName + kCrLf + FileLocate + Filename;
    QString cause =
        NowMode.isEmpty() ? replaceCause(resolvePath(filePath())) : QStringLiteral("バックアップ使用中");
    if (!cause.isEmpty())
        return useReadOnly(cause, modified, out);
    QString kept;
    if (MsgBox(messages::brokenFile(where), MsgButtons::YesNo, MsgIcon::Critical) == MsgResult::No) {
        if (!replaceDamagedFile(original, kHeaderBytes, &kept, &cause))
            return useReadOnly(cause, modified, out);
        LastFileTime = QDateTime();
        return std::nullopt;
    }
    // A generation that turns out damaged too is passed over the next time round.
    for (int g = nextRestoreGeneration_; g <= 9; ++g) {
        nextRestoreGeneration_ = g + 1;
        QByteArray backup;
        if (!platform::readFileBytes(resolvePath(backupPath(g)), &backup).ok() || backup.isEmpty())
            continue;
        if (!replaceDamagedFile(original, backup, &kept, &cause))
            return useReadOnly(cause, modified, out);
        tell(out, messages::restoredFrom(g, kept));
        LastFileTime = QDateTime();
        return std::nullopt;
    }
    nextRestoreGeneration_ = 0;
    if (MsgBox(messages::restoreFailed(where), MsgButtons::YesNo, MsgIcon::Critical) == MsgResult::Yes) {
        out.endsProgram = true;
        return LoadResult::Status::Loaded;
    }
    if (!replaceDamagedFile(original, kHeaderBytes, &kept, &cause))
        return useReadOnly(cause, modified, out);
    LastFileTime = QDateTime();
    return std::nullopt;
}

DATACLASS::RoundStatus DATACLASS::handleMissingFile(bool backupLoad, LoadResult& out) {
    const QString path = resolvePath(filePath());
    FileError failure = FileError::NotFound;
    QString errorText = QStringLiteral("ファイルが見つかりません。");
    // A named pipe or a device where the file should be is not missing: it is
    // reported as what it is and left where it lies.
    if (const int special = platform::notRegularFileError(path)) {
        failure = FileError::NotRegular;
        errorText = platform::describeFileError(special);
    } else if (!backupLoad && !gReadOnlyFiles) {
        // Read-only, a missing file stays missing (and is reported as such).
        // The new file is written whole with its header: a failure half-way
        // never leaves an empty file that a later load would take for damage.
        const platform::FileIoResult created = platform::replaceFileBytes(path, kHeaderBytes);
        if (created.ok()) {
            const QString ba0 = resolvePath(backupPath(0));
            if (QFileInfo(ba0).isFile() && MsgBox(path + kCrLf + QStringLiteral("に") + kCrLf + SymbolName +
                                                      QStringLiteral("が見つかりせん。") +
                                                      QStringLiteral("バックアップ0番をを書き戻しますか?"),
                                                  MsgButtons::YesNo, MsgIcon::Critical) == MsgResult::Yes) {
                const platform::FileIoResult copied = platform::copyFileSafely(ba0, path);
                if (!copied.ok())
                    tell(out,
                         QStringLiteral("バックアップを書き戻すことができませんでした。") +
                             copied.description,
                         MsgButtons::Ok, MsgIcon::Critical);
                LastFileTime = QDateTime();
                return std::nullopt;
            }
            ColData.clear();
            LastFileTime = fileTime();
            stamp_ = stampOf(path);
            loadedCleanly_ = true;
            readOnlyReason_.clear();
            return LoadResult::Status::Loaded;
        }
        failure = fileErrorOf(created.error);
        errorText = created.description;
        if (failure == FileError::AccessDenied)
            return LoadResult::Status::NotRead;
    }
    const QString number = QString::number(messages::errorNumber(failure));
    if (NowMode == QLatin1String("BackUp")) {
        NowMode = QStringLiteral("BackUpLoad");
        return std::nullopt;
    }
    if (NowMode == QLatin1String("BackUpLoad")) {
        // Asked with Yes and No all along, though either answer leaves it there: only a notice.
        tell(out,
             QStringLiteral("エラー") + number + errorText + kCrLf + SymbolName +
                 QStringLiteral("はバックアップも使用できません。"),
             MsgButtons::YesNo, MsgIcon::Critical);
        return LoadResult::Status::NotRead;
    }
    if (NowMode == QLatin1String("NoDataFile"))
        return LoadResult::Status::NotRead;
    const int choice = backupChoice();
    const bool useBackup =
        choice == 1 ||
        (choice == 0 && MsgBox(QStringLiteral("エラー") + number + kCrLf + errorText + kCrLf + kCrLf +
                                   SymbolName + QStringLiteral("の読み込みができません。") + kCrLf +
                                   QStringLiteral("バックアップを使用しますか?"),
                               MsgButtons::YesNo, MsgIcon::Critical) == MsgResult::Yes);
    if (!useBackup) {
        NowMode = QStringLiteral("NoDataFile");
        return LoadResult::Status::NotRead;
    }
    NowMode = QStringLiteral("BackUpLoad");
    return std::nullopt;
}

} // namespace rupa
