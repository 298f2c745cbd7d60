#pragma once
// DATACLASS: one schedule (".his") or errand (".you") data file in memory.
// It reads the whole file into OneData records, writes it back atomically
// under an exclusive lock, notices when another computer changed the file,
// and falls back on backup copies when the file is missing or damaged.
#include "data/one_data.h"
#include "platform/message_box.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace rupa {

inline const QString kDataVersionLine = QStringLiteral("\"Ver2.15\"");
inline const QString kEndNaiyou = QStringLiteral("##EndNaiyou##hisnon");
inline const QString kEndMemo = QStringLiteral("##EndMemo##hisnon");
inline const QString kTypeSchedules = QStringLiteral("Yotei");
inline const QString kTypeErrands = QStringLiteral("Youken");

class DATACLASS;

// Which version of a file was read: a save compares it with the file on disk
// under the lock, and a different one means another computer wrote meanwhile.
struct FileStamp {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    bool valid() const { return size >= 0; }
    // Times without a sub-second part come from a file system that keeps
    // whole seconds (SMB, FAT): two saves within a second look alike there.
    bool coarse() const { return modifiedNs % 1000000000 == 0; }
    bool operator==(const FileStamp&) const = default;
};
FileStamp stampOf(const QString& path);

// What a change does to the records of a file. It is called under the file's
// lock on the records as they are on disk (read again first when another
// computer wrote the file), so it must derive everything from the file it is
// given, not from records it saw before.
enum class ChangeResult {
    Applied,  // the records were changed: write them
    Conflict, // the records this change edits are not the ones the user saw
    Refused,  // the change cannot be made (the caller knows why); nothing is written
};
using RecordChange = std::function<ChangeResult(DATACLASS&)>;

// The outcome of a save, for the caller to tell the user. Memory always ends
// up as the file is on disk: the change is kept only when it was written.
struct SaveResult {
    enum class Status { Saved, Conflict, Refused, Busy, Failed };
    Status status = Status::Saved;
    QString message; // what to show the user (empty for Saved, Conflict and Refused)
    bool ok() const { return status == Status::Saved; }
};

// Something a load has to tell the user, with the buttons and icon its box
// has always had.
struct LoadNotice {
    QString text;
    platform::MsgButtons buttons = platform::MsgButtons::Ok;
    platform::MsgIcon icon = platform::MsgIcon::None;
    bool operator==(const LoadNotice&) const = default;
};

// The outcome of a load, for the caller to tell the user. The questions that
// steer a recovery (restore a backup? use one?) are still asked while the load
// runs, since their answers decide what it does next; what only informs is
// carried here, in the order it happened.
struct LoadResult {
    // In rising order of trouble: a set of files takes the worst of its files.
    enum class Status {
        Unchanged, // memory already holds the file as it is; nothing was read
        Loaded,    // the file was read (or started empty where it was missing)
        ReadOnly,  // its readable records are used from memory only and never written
        NotRead,   // the file could not be used; memory does not hold it
    };
    Status status = Status::Unchanged;
    QList<LoadNotice> notices;
    // The data cannot be used by this program at all (another version, or the
    // user chose to end after a failed restore): the caller ends the program
    // (EndProgram) once the notices are told. Not before: a message box opened
    // after the program was told to end closes at once, unread.
    bool endsProgram = false;
    bool ok() const { return status != Status::NotRead; }
    QStringList texts() const;
    // Appends another load's outcome after this one's.
    void add(const LoadResult& other);
};

// Shows a load's notices in order, each as the message box it names, then
// ends the program when the result says so.
void reportLoad(const LoadResult& result);

class DATACLASS {
public:
    DATACLASS() = default;
    DATACLASS(const DATACLASS&) = delete;
    DATACLASS& operator=(const DATACLASS&) = delete;

    QString SymbolName; // the data type name shown to the user, also its key in the set
    QString Filename;
    QString FileLocate; // ends with "/"
    RecordCollection ColData;
    QString NowMode;  // "", "BackUpLoad", "BackUp", "NoDataFile"
    QString TypeName; // kTypeSchedules or kTypeErrands

    void SETUP(const QString& symbolName, const QString& filename, const QString& fileLocate, int index,
               const QString& typeName);
    // Reads the file when it changed since the last load, recovering from
    // backups when it is missing or damaged. Asks the recovery questions;
    // shows nothing else: what the user must be told is in the result.
    LoadResult Load();
    // Load, then shows its notices. 0: read, unchanged or recovered; 1: the file was not read.
    int LoadData();
    // Writes the records in memory as they are, whatever the file holds now;
    // shows what went wrong. Only for a caller that owns the whole file (a
    // file it just made, tests): a user's edit goes through Commit.
    // 0: written; 1: nothing written.
    int SaveData();
    // Makes change on the records under the file's lock and writes them: the
    // one way a change reaches the file. Another computer's save since this
    // file was read is read first and the change made on top of it; a write
    // that fails leaves memory as the file is. Shows nothing.
    SaveResult Commit(const RecordChange& change);
    // Commit, then shows the result's message when there is one.
    SaveResult CommitAndReport(const RecordChange& change);
    // Replaces the group stored under code by records (memory only).
    void SetData(const QString& code, const RecordCollection& records);

    // The group of records stored under key, key + ": 1", key + ": 2" … added to into under their keys.
    void collectGroup(const QString& key, RecordCollection& into) const;
    // One-time records of the date.
    RecordCollection GetYotei(const QDate& date) const;
    // Every record of this file that occurs on the date, in code order.
    RecordCollection GetAllYotei(const QDate& date) const;

    QString filePath() const { return FileLocate + Filename; }
    bool isErrandFile() const { return TypeName != kTypeSchedules; }

    // The whole file text for the current records (version line, two empty lines, records).
    QString composeText() const;
    // The same as the file's bytes: CP932 with CR LF.
    QByteArray composeBytes() const;
    // Adds a parsed record under its key, renumbering a taken key within its
    // group. nextFree remembers, per base code, where the search for a free
    // ": n" starts, so that many records on one date load in linear time.
    void addLoadedRecord(RecordPtr record);

    // The last load read the whole file without damage: only such a file may
    // become a backup generation.
    bool loadedCleanly() const { return loadedCleanly_; }
    // Why the file is used from memory only (damaged and not writable); empty when it may be saved.
    QString readOnlyReason() const { return readOnlyReason_; }
    // The file's modification time as last read or written.
    QDateTime lastFileTime() const { return LastFileTime; }

private:
    // One round of the load: a status, or nullopt when the file changed under
    // our hands (restored, recreated) and must be read again. Notices go to out.
    using RoundStatus = std::optional<LoadResult::Status>;
    RoundStatus loadRound(LoadResult& out);
    RoundStatus recoverBrokenFile(const QByteArray& original, const QDateTime& modified, LoadResult& out);
    RoundStatus handleMissingFile(bool backupLoad, LoadResult& out);
    LoadResult::Status useReadOnly(const QString& cause, const QDateTime& modified, LoadResult& out);
    // Keeps the damaged bytes beside the backups, then replaces the file.
    bool replaceDamagedFile(const QByteArray& original, const QByteArray& replacement, QString* keptAt,
                            QString* cause);
    // BackUp/<name>.broken (numbered when one with other bytes exists); empty with cause on failure.
    QString keepDamagedCopy(const QByteArray& bytes, QString* cause) const;
    QDateTime fileTime() const;
    // Under the lock: reads the file again into fresh. False with a message when it cannot be read whole.
    bool readUnderLock(const QString& path, RecordCollection& fresh, FileStamp& stamp, QString* message);
    SaveResult commitUnderLock(const RecordChange& change, bool mergeWithDisk);
    SaveResult writeLocked(const QString& path, const FileStamp& onDisk);
    QString backupPath(int generation) const;

    QDateTime LastFileTime; // the file's modification time as last read or written
    FileStamp stamp_;       // the version of the file the records in memory are
    int nextRestoreGeneration_ = 0;
    bool loadedCleanly_ = false;
    QString readOnlyReason_;
};

} // namespace rupa
