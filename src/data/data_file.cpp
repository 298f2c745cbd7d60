#include "data/data_file.h"

#include "app/globals.h"
#include "app/paths.h"
#include "app/program_end.h"
#include "app/settings_store.h"
#include "app/text_file.h"
#include "app/vb.h"
#include "data/data_file_messages.h"
#include "data/data_file_parse.h"
#include "data/date_code.h"
#include "data/saving_indicator.h"
#include "data/youken_attr.h"
#include "platform/file_io.h"
#include "platform/file_lock.h"
#include "platform/message_box.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace rupa {

using platform::MsgBox;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

namespace {

const QByteArray kHeaderBytes("\"Ver2.15\"\r\n\r\n\r\n");

} // namespace

void DATACLASS::SETUP(const QString& symbolName, const QString& filename, const QString& fileLocate, int,
                      const QString& typeName) {
    SymbolName = symbolName;
    Filename = filename;
    FileLocate = withTrailingSlash(fileLocate);
    TypeName = typeName;
}

QString DATACLASS::backupPath(int generation) const {
    return userFolder() + QStringLiteral("BackUp/") + Filename + QStringLiteral(".ba") +
           QString::number(generation);
}

QDateTime DATACLASS::fileTime() const {
    const QString path = NowMode == QLatin1String("BackUpLoad") || NowMode == QLatin1String("BackUp")
                             ? resolvePath(backupPath(0))
                             : resolvePath(filePath());
    return QFileInfo(path).lastModified();
}

void DATACLASS::collectGroup(const QString& key, RecordCollection& into) const {
    RecordPtr first = ColData.item(key);
    if (!first)
        return;
    into.add(first, key);
    for (int n = 1;; ++n) {
        const QString k = groupCode(key, n);
        RecordPtr r = ColData.item(k);
        if (!r)
            return;
        into.add(r, k);
    }
}

void DATACLASS::addLoadedRecord(RecordPtr record) {
    record->Container = this;
    if (isErrandFile()) {
        ColData.add(std::move(record));
        return;
    }
    // The key is the record's own date code, which lives on with it when it is filed.
    const QString& key = record->SetDate;
    if (ColData.addIfFree(std::move(record), key))
        return;
    // A taken date: the record joins its group under the first free ": n",
    // which the collection keeps track of (no trying numbers one by one).
    RecordPtr joining = record;
    record->SetDate = ColData.addToGroup(std::move(joining), BaseSetDate(record->SetDate));
}

void DATACLASS::SetData(const QString& code, const RecordCollection& records) {
    if (NowMode == QLatin1String("BackUp")) {
        MsgBox(QStringLiteral("ただいまバックアップ使用中のため書き換えできません"));
        return;
    }
    if (ColData.remove(code)) {
        for (int n = 1; ColData.remove(groupCode(code, n)); ++n) {
        }
    }
    for (const RecordPtr& r : records) {
        r->Container = this;
        if (isErrandFile())
            ColData.add(r);
        else
            ColData.add(r, r->SetDate);
    }
}

QByteArray DATACLASS::composeBytes() const {
    QByteArray bytes = kHeaderBytes;
    bytes.reserve(ColData.count() * 160);
    for (const RecordPtr& r : ColData)
        appendRecordBytes(bytes, *r);
    return bytes;
}

QString DATACLASS::composeText() const {
    return decodeCp932(composeBytes());
}

FileStamp stampOf(const QString& path) {
    FileStamp stamp;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return stamp;
    stamp.device = quint64(st.st_dev);
    stamp.inode = quint64(st.st_ino);
    stamp.size = qint64(st.st_size);
    stamp.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return stamp;
}

namespace {

// Another computer holds the lock only while its save writes; a user's save
// waits that long rather than being told to try again.
constexpr int kLockWaitMs = 3000;

// Counts a save in progress for as long as it runs (quitting waits for it,
// and loads do not read a file that is being written).
class SavingScope {
public:
    SavingScope() {
        ++gSaving;
        SavingIndicator::show();
    }
    ~SavingScope() {
        SavingIndicator::hide();
        if (gSaving > 0)
            --gSaving;
    }
};

SaveResult failed(const QString& message, SaveResult::Status status = SaveResult::Status::Failed) {
    return SaveResult{status, message};
}

} // namespace

SaveResult DATACLASS::Commit(const RecordChange& change) {
    return commitUnderLock(change, true);
}

SaveResult DATACLASS::commitUnderLock(const RecordChange& change, bool mergeWithDisk) {
    if (NowMode == QLatin1String("BackUp"))
        return failed(QStringLiteral("ただいまバックアップ使用中のため書き込みできません。"));
    if (!readOnlyReason_.isEmpty())
        return failed(messages::readOnlySave(SymbolName, readOnlyReason_));
    if (Filename.isEmpty())
        return failed(SymbolName + QStringLiteral("がイニシャライズされていないのでセーブできません"));
    const QString path = resolvePath(filePath());
    SavingScope saving;

    // The lock is held from the check of the file's version to the rename,
    // so no other computer's save can come in between.
    platform::FileLock lock(path);
    auto locked = lock.lockWithin(kLockWaitMs);
    // The new text replaces the file by rename, which a write-protected
    // file would not stop: honour the protection as a refused open would.
    const QFileInfo target(path);
    if (locked == platform::FileLock::Result::Locked && target.exists() &&
        !(target.permissions() & QFileDevice::WriteOwner)) {
        locked = platform::FileLock::Result::AccessDenied;
        return failed(messages::lockFailure(locked, path, Filename, platform::describeFileError(EACCES)),
                      SaveResult::Status::Busy);
    }
    if (locked != platform::FileLock::Result::Locked) {
        const QString cause =
            lock.lastError() != 0 ? platform::describeFileError(lock.lastError()) : QString();
        return failed(messages::lockFailure(locked, path, Filename, cause), SaveResult::Status::Busy);
    }

    // Another computer's save since our read shows as another inode, size or
    // time. Where the file system keeps whole seconds only, two saves in one
    // second can look alike, so there the file is always read again.
    const FileStamp onDisk = stampOf(path);
    RecordCollection before = ColData; // the records as memory has them (shared, not copied)
    if (mergeWithDisk && onDisk.valid() && (!(onDisk == stamp_) || onDisk.coarse())) {
        RecordCollection fresh;
        FileStamp freshStamp;
        QString message;
        if (!readUnderLock(path, fresh, freshStamp, &message))
            return failed(message);
        ColData = std::move(fresh);
        stamp_ = freshStamp;
        LastFileTime = QFileInfo(path).lastModified();
        loadedCleanly_ = true;
        before = ColData;
    }
    const ChangeResult applied = change ? change(*this) : ChangeResult::Applied;
    if (applied != ChangeResult::Applied) {
        ColData = std::move(before);
        return SaveResult{applied == ChangeResult::Conflict ? SaveResult::Status::Conflict
                                                            : SaveResult::Status::Refused,
                          QString()};
    }
    SaveResult written = writeLocked(path, onDisk);
    if (!written.ok())
        ColData = std::move(before); // memory stays what the file holds
    else
        SavingIndicator::saved(SymbolName, TypeName);
    return written;
}

SaveResult DATACLASS::writeLocked(const QString& path, const FileStamp& onDisk) {
    QByteArray bytes = kHeaderBytes;
    // Room for the file as it was: the text is built once, without regrowing.
    bytes.reserve(std::max<qint64>(onDisk.size + 4096, ColData.count() * 160));
    for (const RecordPtr& r : ColData)
        appendRecordBytes(bytes, *r);
    const platform::FileIoResult written = platform::replaceFileBytes(path, bytes);
    if (!written.ok())
        return failed(messages::writeFailed(Filename, written.description));
    stamp_ = stampOf(path);
    LastFileTime = QFileInfo(path).lastModified();
    loadedCleanly_ = true; // the file now holds exactly what is in memory
    if (isErrandFile())
        WriteYoukenAttr(Filename, ColData);
    return SaveResult{};
}

SaveResult DATACLASS::CommitAndReport(const RecordChange& change) {
    SaveResult result = Commit(change);
    if (!result.message.isEmpty())
        MsgBox(result.message);
    return result;
}

int DATACLASS::SaveData() {
    const SaveResult result = commitUnderLock(nullptr, false);
    if (!result.message.isEmpty())
        MsgBox(result.message);
    return result.ok() ? 0 : 1;
}

} // namespace rupa
