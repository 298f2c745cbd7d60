#pragma once
// DATACLASS: one schedule (".his") or errand (".you") data file in memory.
// It reads the whole file into OneData records, writes it back atomically
// under an exclusive lock, notices when another computer changed the file,
// and falls back on backup copies when the file is missing or damaged.
#include "data/one_data.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>

namespace rupa {

inline const QString kDataVersionLine = QStringLiteral("\"Ver2.15\"");
inline const QString kEndNaiyou = QStringLiteral("##EndNaiyou##hisnon");
inline const QString kEndMemo = QStringLiteral("##EndMemo##hisnon");
inline const QString kTypeSchedules = QStringLiteral("Yotei");
inline const QString kTypeErrands = QStringLiteral("Youken");

class DATACLASS {
public:
    DATACLASS() = default;
    DATACLASS(const DATACLASS&) = delete;
    DATACLASS& operator=(const DATACLASS&) = delete;

    QString SymbolName; // the data type name shown to the user, also its key in the set
    QString Filename;
    QString FileLocate; // ends with "/"
    RecordCollection ColData;
    bool SaveFlag = false; // saving does not yield to the event loop between records
    QString NowMode;       // "", "BackUpLoad", "BackUp", "NoDataFile"
    QString TypeName;      // kTypeSchedules or kTypeErrands

    void SETUP(const QString& symbolName, const QString& filename, const QString& fileLocate, int index,
               const QString& typeName);
    // 0: read, unchanged or recovered; 1: the file was not read.
    int LoadData();
    // 0: written (or a later save took over); 1: nothing written.
    int SaveData();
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
    // One round of the load: a result, or nullopt when the file changed
    // under our hands (restored, recreated) and must be read again.
    std::optional<int> loadRound();
    std::optional<int> recoverBrokenFile(const QByteArray& original, const QDateTime& modified);
    std::optional<int> handleMissingFile(bool backupLoad);
    int useReadOnly(const QString& cause, const QDateTime& modified);
    // Keeps the damaged bytes beside the backups, then replaces the file.
    bool replaceDamagedFile(const QByteArray& original, const QByteArray& replacement, QString* keptAt,
                            QString* cause);
    // BackUp/<name>.broken (numbered when one with other bytes exists); empty with cause on failure.
    QString keepDamagedCopy(const QByteArray& bytes, QString* cause) const;
    QDateTime fileTime() const;
    QString backupPath(int generation) const;

    QDateTime LastFileTime; // the file's modification time as last read or written
    int nextRestoreGeneration_ = 0;
    bool loadedCleanly_ = false;
    QString readOnlyReason_;
};

} // namespace rupa
