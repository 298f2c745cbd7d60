#include "data/file_set_editor.h"

#include "app/globals.h"
#include "app/paths.h"
#include "data/data_file_messages.h"
#include "data/date_code.h"
#include "data/holidays.h"
#include "data/record_ops.h"
#include "platform/file_io.h"
#include "platform/file_lock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace rupa {

namespace setfiles {

const QString kCrLf = QStringLiteral("\r\n");

QString fileNameExists(const QString& folder) {
    return QStringLiteral("同じ名前のファイルが") + folder + QStringLiteral("に存在します。") + kCrLf +
           QStringLiteral("違うファイル名を入れてください");
}

QString sameNameQuestion(const QString& fileName) {
    return QStringLiteral("指定されたフォルダには同名のファイル") + kCrLf + fileName + kCrLf +
           QStringLiteral("があります。") + kCrLf + QStringLiteral("そちらを使用しますか?");
}

QString folderUnreachable(int error, const QString& cause, const QString& path) {
    return QStringLiteral("エラー") + QString::number(error) + kCrLf + cause + kCrLf + kCrLf + path + kCrLf +
           QStringLiteral("がアクセスできません。");
}

QString networkPrompt() {
    // Shares are reached through the folders the desktop mounts them on, so
    // the example is a mounted share rather than a computer name.
    return kNetworkTitle + kCrLf + kCrLf + QStringLiteral("例)smb://computer/folder") + kCrLf +
           QStringLiteral("コンピュータ名の下にフォルダ名を少なくとも一つ指定しなければいけないことに"
                          "気をつけてください。");
}

} // namespace setfiles

namespace {

// Another computer holds a lock only for the moment its save takes.
constexpr int kLockWaitMs = 3000;

const QString kBadNameChars = QStringLiteral("\\/:,;*?\"<>|.");

QString withCause(const QString& message, const QString& cause) {
    return cause.isEmpty() ? message : message + setfiles::kCrLf + cause;
}

// Takes path's lock; a message when it cannot be had. A file system that
// cannot be written needs no lock: nobody can change the file there.
QString lockFile(platform::FileLock& lock, const QString& path) {
    using R = platform::FileLock::Result;
    const R got = lock.lockWithin(kLockWaitMs);
    if (got == R::Locked || got == R::ReadOnlyFileSystem)
        return QString();
    const QString cause = lock.lastError() != 0 ? platform::describeFileError(lock.lastError()) : QString();
    return messages::lockFailure(got, path, QFileInfo(path).fileName(), cause);
}

// The year and month of a one-time code "Sch 2001/ 3/ 31" (a group suffix does not matter).
bool yearMonthOf(const QString& code, int* year, int* month) {
    static const QRegularExpression re(QStringLiteral("^Sch\\s*(\\d+)/\\s*(\\d+)/"));
    const auto m = re.match(code);
    if (!m.hasMatch())
        return false;
    *year = m.captured(1).toInt();
    *month = m.captured(2).toInt();
    return true;
}

// Copies a file's bytes to target and reads the copy back: ok only when the
// copy holds exactly the bytes.
platform::FileIoResult copyAndCompare(const QByteArray& bytes, const QString& target) {
    platform::FileIoResult r = platform::replaceFileBytes(target, bytes);
    if (!r.ok())
        return r;
    QByteArray back;
    r = platform::readFileBytes(target, &back);
    if (r.ok() && back != bytes) {
        r.error = EIO;
        r.failedAt = platform::FileOp::Read;
        r.description = platform::describeFileError(EIO);
    }
    return r;
}

} // namespace

bool dividesOff(const OneData& record, const DivideChoice& choice) {
    switch (SetDateKind(record.SetDate)) {
    case KindOnce: {
        int year = 0, month = 0;
        if (!choice.once || !yearMonthOf(record.SetDate, &year, &month))
            return false;
        return year * 12 + month < choice.cutOff.year() * 12 + choice.cutOff.month();
    }
    case KindYearly:
    case KindYearlyWeekday:
        return choice.yearly;
    default:
        return choice.monthly;
    }
}

FileSetEditor::FileSetEditor(ALLDATACLASS& set) : set_(set) {
    const qsizetype n =
        std::min({set.ContainFileName.size(), set.ContainSymbolName.size(), set.ContainFileLocate.size()});
    for (qsizetype i = 0; i < n; ++i) {
        Entry e{set.ContainFileName[i], set.ContainSymbolName[i], withTrailingSlash(set.ContainFileLocate[i]),
                set.OneClass(set.ContainSymbolName[i])};
        entries_.push_back(e);
    }
}

FileSetEditor::~FileSetEditor() = default;

QString FileSetEditor::extension() const {
    return schedules() ? QStringLiteral(".his") : QStringLiteral(".you");
}

FileList FileSetEditor::working() const {
    FileList l;
    for (const Entry& e : entries_) {
        l.fileNames << e.fileName;
        l.symbolNames << e.symbolName;
        l.locates << e.locate;
    }
    return l;
}

QString FileSetEditor::entryText(int i) const {
    const DATACLASS* f = file(i);
    return symbolName(i) + QStringLiteral("     ") + QString::number(f ? f->ColData.count() : 0) +
           QStringLiteral("件");
}

bool FileSetEditor::isHolidayFile(int i) const {
    return schedules() && (symbolName(i) == kHolidayDataName ||
                           fileName(i).compare(QStringLiteral("NatKyu.his"), Qt::CaseInsensitive) == 0);
}

int FileSetEditor::indexOfSymbol(const QString& name) const {
    for (int i = 0; i < count(); ++i) {
        if (symbolName(i) == name)
            return i;
    }
    return -1;
}

bool FileSetEditor::usesFileName(const QString& name) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.fileName.compare(name, Qt::CaseInsensitive) == 0; });
}

QString FileSetEditor::newFileNameProblem(const QString& name) const {
    // Beside the characters a file name has never allowed, the name must stay
    // one plain component of a path in the list file.
    if (std::any_of(name.begin(), name.end(), [](QChar c) { return kBadNameChars.contains(c); }) ||
        !isPlainFileName(name + extension()))
        return setfiles::kBadFileNameChars;
    if (fileExists(userFolder() + name + extension()))
        return setfiles::fileNameExists(userFolder());
    if (usesFileName(name + extension()))
        return setfiles::kFileNameUsed;
    return QString();
}

QString FileSetEditor::typeNameProblem(const QString& name) const {
    if (indexOfSymbol(name) >= 0)
        return setfiles::kTypeNameTaken;
    return QString();
}

FileStep FileSetEditor::checkAddExisting(const QString& name) const {
    if (!isPlainFileName(name))
        return FileStep::refused(setfiles::kBadFileNameChars);
    if (usesFileName(name))
        return FileStep::refused(setfiles::kSameFileReferenced);
    return {};
}

FileStep FileSetEditor::append(std::unique_ptr<DATACLASS> file, LoadResult* told) {
    const LoadResult loaded = file->Load();
    if (told)
        told->add(loaded);
    if (!loaded.ok())
        return FileStep::failed(QString());
    entries_.push_back({file->Filename, file->SymbolName, file->FileLocate, file.get()});
    incoming_.push_back(std::move(file));
    syncSet();
    return {};
}

FileStep FileSetEditor::addNew(const QString& name, const QString& typeName, LoadResult* told) {
    auto file = std::make_unique<DATACLASS>();
    file->SETUP(typeName, name, userFolder(), count(), set_.DataType);
    return append(std::move(file), told);
}

FileStep FileSetEditor::addExisting(const QString& folder, const QString& name, const QString& typeName,
                                    LoadResult* told) {
    if (FileStep refused = checkAddExisting(name); !refused.ok())
        return refused;
    auto file = std::make_unique<DATACLASS>();
    file->SETUP(typeName, name, withTrailingSlash(folder), count(), set_.DataType);
    DATACLASS* added = file.get();
    FileStep step = append(std::move(file), told);
    if (!step.ok())
        return step;
    // Written once in the format of this program. A file that cannot be
    // written here (a read-only share) is still referenced: it is read as it is.
    const SaveResult saved = added->Commit(nullptr);
    if (!saved.ok() && told && !saved.message.isEmpty())
        told->notices.append({saved.message, platform::MsgButtons::Ok, platform::MsgIcon::Exclamation});
    return step;
}

FileStep FileSetEditor::checkRemove(int i) const {
    if (count() <= 1)
        return FileStep::refused(setfiles::kCannotRemoveAll);
    if (isHolidayFile(i))
        return FileStep::refused(setfiles::kHolidayNotRemovable);
    return {};
}

void FileSetEditor::remove(int i) {
    entries_.erase(entries_.begin() + i);
    syncSet();
}

FileStep FileSetEditor::deleteFromDisk(const QString& path) const {
    const QString resolved = resolvePath(path);
    platform::FileLock lock(resolved);
    if (const QString busy = lockFile(lock, resolved); !busy.isEmpty())
        return FileStep::failed(withCause(setfiles::kDeleteFailed, busy));
    QFile f(resolved);
    if (!f.remove())
        return FileStep::failed(withCause(setfiles::kDeleteFailed, f.errorString()));
    return {};
}

FileStep FileSetEditor::checkChange(int i) const {
    if (isHolidayFile(i))
        return FileStep::refused(setfiles::kHolidayNotChangeable);
    return {};
}

FileStep FileSetEditor::checkMerge(int target, int source, bool deleteSource) const {
    if (deleteSource && isHolidayFile(source))
        return FileStep::refused(setfiles::kHolidayNotRemovable);
    if (target == source)
        return FileStep::refused(setfiles::kSameFiles);
    return checkChange(target);
}

FileStep FileSetEditor::merge(int target, int source, bool deleteSource) {
    if (FileStep refused = checkMerge(target, source, deleteSource); !refused.ok())
        return refused;
    DATACLASS* into = file(target);
    DATACLASS* from = file(source);
    if (!into || !from)
        return FileStep::failed(QString());
    // The source is read again under its lock and held until it is dropped:
    // a record another computer writes into it meanwhile waits for the lock,
    // and so either comes along or finds the file still there.
    FileStep outcome;
    bool ran = false, deleteFailed = false;
    const SaveResult held = from->Commit([&](DATACLASS& src) {
        ran = true;
        const RecordCollection records = src.ColData;
        const SaveResult written = into->Commit([&](DATACLASS& dst) {
            dst.ColData.reserve(dst.ColData.count() + records.count());
            for (const RecordPtr& r : records)
                dst.addLoadedRecord(CopyRecord(*r));
            return ChangeResult::Applied;
        });
        if (!written.ok()) {
            outcome = FileStep::failed(written.message);
            return ChangeResult::Refused;
        }
        if (deleteSource) {
            QFile f(resolvePath(src.filePath()));
            if (f.exists() && !f.remove()) {
                deleteFailed = true;
                outcome = FileStep::failed(withCause(setfiles::kDeleteFailed, f.errorString()));
            }
        }
        return ChangeResult::Refused; // the source itself is never rewritten
    });
    if (!ran)
        return FileStep::failed(held.message);
    // A file that could not be deleted only stays on the disk: its records
    // are in the target already, so it leaves the list all the same.
    if (!outcome.ok() && !deleteFailed)
        return outcome;
    entries_.erase(entries_.begin() + source);
    syncSet();
    return outcome;
}

FileStep FileSetEditor::divide(int i, const DivideChoice& choice) {
    if (FileStep refused = checkChange(i); !refused.ok())
        return refused;
    DATACLASS* from = file(i);
    if (!from || !schedules())
        return FileStep::failed(QString());
    const bool keeps = choice.keep != DivideChoice::Keep::Drop;
    std::unique_ptr<DATACLASS> receiving;
    if (keeps) {
        receiving = std::make_unique<DATACLASS>();
        receiving->SETUP(choice.keep == DivideChoice::Keep::Reference ? choice.typeName
                                                                      : setfiles::kDividedOffTypeName,
                         choice.fileName, userFolder(), count(), set_.DataType);
    }
    QString receivingPath;
    FileStep outcome;
    bool nothingOut = false;
    // Under the source's lock, on its records as they are on disk: the
    // records taken out are written to their new file first, and only then
    // does the source lose them.
    const SaveResult saved = from->Commit([&](DATACLASS& src) {
        RecordCollection kept;
        kept.reserve(src.ColData.count());
        std::vector<RecordPtr> out;
        for (qsizetype k = 0; k < src.ColData.count(); ++k) {
            const RecordPtr r = src.ColData.at(k);
            if (dividesOff(*r, choice))
                out.push_back(r);
            else
                kept.add(r, src.ColData.keyAt(k));
        }
        if (out.empty()) {
            nothingOut = true; // the source stays as it is, unwritten
            return ChangeResult::Refused;
        }
        if (receiving) {
            receivingPath = resolvePath(receiving->filePath());
            if (QFileInfo::exists(receivingPath)) {
                outcome = FileStep::refused(setfiles::fileNameExists(userFolder()));
                return ChangeResult::Refused;
            }
            const SaveResult written = receiving->Commit([&](DATACLASS& dst) {
                dst.ColData.reserve(qsizetype(out.size()));
                for (const RecordPtr& r : out)
                    dst.addLoadedRecord(CopyRecord(*r));
                return ChangeResult::Applied;
            });
            if (!written.ok()) {
                outcome = FileStep::failed(written.message);
                return ChangeResult::Refused;
            }
        }
        src.ColData = std::move(kept);
        return ChangeResult::Applied;
    });
    if (!saved.ok() && !nothingOut) {
        // The source keeps every record: a receiving file written for this
        // step would only hold copies, and goes.
        if (!receivingPath.isEmpty() && outcome.ok())
            QFile::remove(receivingPath);
        return outcome.ok() ? FileStep::failed(saved.message) : outcome;
    }
    if (nothingOut && receiving) {
        // Nothing was taken out: the new file starts empty.
        if (QFileInfo::exists(resolvePath(receiving->filePath())))
            return FileStep::refused(setfiles::fileNameExists(userFolder()));
        const SaveResult empty = receiving->Commit(nullptr);
        if (!empty.ok())
            return FileStep::failed(empty.message);
    }
    if (receiving && choice.keep == DivideChoice::Keep::Reference) {
        LoadResult ignored;
        return append(std::move(receiving), &ignored);
    }
    return {};
}

void FileSetEditor::rename(int i, const QString& newName) {
    Entry& e = entries_[size_t(i)];
    if (e.file)
        e.file->SymbolName = newName;
    e.symbolName = newName;
    syncSet();
}

MoveTarget FileSetEditor::moveTargetOf(int i, const QString& folder) const {
    const QString target = withTrailingSlash(folder);
    const QFileInfo here(locate(i)), there(target);
    const bool same = here.exists() && there.exists() ? here.canonicalFilePath() == there.canonicalFilePath()
                                                      : QDir::cleanPath(locate(i)) == QDir::cleanPath(target);
    if (same)
        return MoveTarget::SameFolder;
    if (QFileInfo::exists(resolvePath(target + fileName(i))))
        return MoveTarget::NameTaken;
    return MoveTarget::Free;
}

FileStep FileSetEditor::copyTo(int i, const QString& folder) {
    const QString source = resolvePath(propText(i));
    const QString target = withTrailingSlash(folder) + fileName(i);
    // The file as it is on disk now, under its lock: whatever another
    // computer wrote since it was loaded comes along.
    platform::FileLock lock(source);
    if (const QString busy = lockFile(lock, source); !busy.isEmpty())
        return FileStep::failed(withCause(setfiles::kMoveFailed, busy));
    QByteArray bytes;
    platform::FileIoResult r = platform::readFileBytes(source, &bytes);
    if (r.ok() && bytes.isEmpty() && file(i))
        bytes = file(i)->composeBytes(); // a file not written yet: its header
    if (r.ok())
        r = copyAndCompare(bytes, target);
    if (!r.ok())
        return FileStep::failed(withCause(setfiles::kMoveFailed, r.description));
    return {};
}

FileStep FileSetEditor::deleteMovedSource(int i, const QString& folder) {
    const QString source = resolvePath(propText(i));
    const QString target = withTrailingSlash(folder) + fileName(i);
    platform::FileLock lock(source);
    if (const QString busy = lockFile(lock, source); !busy.isEmpty())
        return FileStep::failed(withCause(setfiles::kDeleteFailed, busy));
    QByteArray here, there;
    platform::FileIoResult r = platform::readFileBytes(source, &here);
    if (r.ok())
        r = platform::readFileBytes(target, &there);
    // Written again since the copy: the copy is made once more before the original goes.
    if (r.ok() && here != there)
        r = copyAndCompare(here, target);
    if (!r.ok())
        return FileStep::failed(withCause(setfiles::kDeleteFailed, r.description));
    QFile f(source);
    if (!f.remove())
        return FileStep::failed(withCause(setfiles::kDeleteFailed, f.errorString()));
    return {};
}

void FileSetEditor::setLocate(int i, const QString& folder) {
    entries_[size_t(i)].locate = withTrailingSlash(folder);
    // The file in memory follows at once: the main timer's reloads until the
    // program starts again must read it where it now is, not find it missing
    // where it was (and recreate it empty there).
    if (DATACLASS* f = file(i))
        f->FileLocate = withTrailingSlash(folder);
    syncSet();
}

bool FileSetEditor::reorder(const QStringList& names) {
    if (names.size() != count())
        return false;
    std::vector<Entry> ordered;
    for (const QString& n : names) {
        const int at = indexOfSymbol(n);
        if (at < 0 ||
            std::any_of(ordered.begin(), ordered.end(), [&](const Entry& e) { return e.symbolName == n; }))
            return false;
        ordered.push_back(entries_[size_t(at)]);
    }
    entries_ = std::move(ordered);
    syncSet();
    return true;
}

FileStep FileSetEditor::writeList() const {
    QString cause;
    if (!writeFileListFile(working(), set_.DataType, &cause))
        return FileStep::failed(withCause(setfiles::kListNotSaved, cause));
    return {};
}

void FileSetEditor::syncSet() {
    std::vector<std::unique_ptr<DATACLASS>> pool;
    for (auto& f : set_.colAllData)
        pool.push_back(std::move(f));
    for (auto& f : incoming_)
        pool.push_back(std::move(f));
    incoming_.clear();
    set_.colAllData.clear();
    for (const Entry& e : entries_) {
        auto it =
            std::find_if(pool.begin(), pool.end(), [&](const auto& f) { return f && f.get() == e.file; });
        if (it != pool.end())
            set_.colAllData.push_back(std::move(*it));
    }
    for (auto& f : pool) {
        if (f)
            retired_.push_back(std::move(f));
    }
    const FileList l = working();
    set_.ContainFileName = l.fileNames;
    set_.ContainSymbolName = l.symbolNames;
    set_.ContainFileLocate = l.locates;
}

} // namespace rupa
