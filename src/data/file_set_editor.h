#pragma once
// The data-file manager's working state and the steps it takes on the files
// of one set (schedules or errands): add a new or an existing file, remove,
// merge, divide, rename, move and reorder. File contents change at once; the
// list of files is only written when the user confirms, after which the
// program starts its data again.
//
// Every step keeps the user's records: a merge writes the receiving file
// whole before the other one leaves the list or the disk, a divide writes the
// file that takes the records before it rewrites the one they came from, a
// move copies and compares the copy byte for byte before the original may go.
// Each file is read again under its lock first, so that a record another
// computer has just written comes along. A step that fails leaves the files
// and the working lists as they were and says why.
#include "data/data_set.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace rupa {

namespace setfiles {

inline const QString kRemoteControlled =
    QStringLiteral("このソフトのファイル配置はリモートコントロールされています。"
                   "勝手には変更できません");
inline const QString kSavingNow =
    QStringLiteral("ただいま密かにファイルをセーブ中ですのでしばらくたってからやり直してください。");
inline const QString kSameFileReferenced = QStringLiteral("同じ名前のファイルをすでに参照しています。");
inline const QString kCannotRemoveAll = QStringLiteral("データファイルをすべて消すことはできません");
inline const QString kHolidayNotRemovable = QStringLiteral("国民の休日データは削除できません");
inline const QString kHolidayNotChangeable = QStringLiteral("国民の休日データは変更できません");
inline const QString kRemoveQuestion =
    QStringLiteral("このファイルを参照しなくなります。\r\nよろしいですか?");
inline const QString kDeleteFromDiskQuestion =
    QStringLiteral("このファイルをハードディスク中から削除しますか？");
inline const QString kDeleteFailed = QStringLiteral("何らかの理由でファイルの削除に失敗しました。");
inline const QString kSameFiles = QStringLiteral("同じファイル同士は結合できません");
inline const QString kSameNameTitle = QStringLiteral("同名のファイルが存在します");
inline const QString kOverwriteQuestion = QStringLiteral("上書きしますか?");
inline const QString kSameFolder = QStringLiteral("移動前後で同じフォルダです。");
inline const QString kMoveFailed =
    QStringLiteral("何らかの理由でファイルの移動に失敗しました。後でやり直してください。");
inline const QString kDeleteSourceQuestion = QStringLiteral("移動元のファイルを消しますか?");
inline const QString kDeleteSourceTitle = QStringLiteral("削除の確認");
inline const QString kListNotSaved =
    QStringLiteral("データがセーブできませんでした。\r\nしばらくたってからやり直してください。");
inline const QString kRestarting = QStringLiteral("ソフトを再起動します。");
inline const QString kDriveFailed = QStringLiteral("ドライブにアクセスできません");
inline const QString kNetworkTitle = QStringLiteral("ネットワークパスを入力してください。");
inline const QString kNetworkBad = QStringLiteral("ネットワークパスが不正です。");
inline const QString kFileNamePrompt =
    QStringLiteral("新しいファイルのファイル名を入力してください。\r\n半角8文字以内をおすすめします。\r\n\r\n"
                   "例)data1\r\n\r\n拡張子は必要ありません。");
inline const QString kTypeNamePrompt =
    QStringLiteral("新しいファイルの形式名を入力してください。\r\n\r\n例)クラブ、課内共用、個人2 等");
inline const QString kNoCancel = QStringLiteral("キャンセルできません");
inline const QString kBadFileNameChars =
    QStringLiteral("\\ / : ; , * ?. \" < > | などのファイル名として不正な文字は使えません");
inline const QString kTypeNameTaken =
    QStringLiteral("その形式名はすでに使われています\r\n違う名前を入れてください");
inline const QString kFileNameUsed =
    QStringLiteral("そのファイル名はすでに使われています\r\n違うファイル名を入れてください");
// The data type name of a divided-off file that is only written, never referenced.
inline const QString kDividedOffTypeName = QStringLiteral("tmpDataClass");

// "同じ名前のファイルが" + folder + "に存在します。" …
QString fileNameExists(const QString& folder);
// The question when the chosen folder already holds a file of the name.
QString sameNameQuestion(const QString& fileName);
// "エラー" + number + the system's text + the path + "がアクセスできません。"
QString folderUnreachable(int error, const QString& cause, const QString& path);
// The network-path box's prompt.
QString networkPrompt();

} // namespace setfiles

// The outcome of one step: done, or refused or failed with what to tell the
// user (shown with an error icon; a failure ends with the system's cause).
struct FileStep {
    enum class Status { Done, Refused, Failed };
    Status status = Status::Done;
    QString message;
    bool ok() const { return status == Status::Done; }
    static FileStep refused(const QString& message) { return {Status::Refused, message}; }
    static FileStep failed(const QString& message) { return {Status::Failed, message}; }
};

// What "分割" takes out of a schedule file and what becomes of it.
struct DivideChoice {
    enum class Keep { Drop = 0, SaveAsFile = 1, Reference = 2 };
    QDate cutOff;         // one-time schedules of months before this one go
    bool once = false;    // 1回だけの予定
    bool yearly = false;  // 毎年一回の予定
    bool monthly = false; // 毎月1回以上の予定 (monthly and weekly)
    Keep keep = Keep::Drop;
    QString fileName; // the receiving file's name with its extension (not for Drop)
    QString typeName; // its data type name (Reference only)
};
// Whether divide takes the record out.
bool dividesOff(const OneData& record, const DivideChoice& choice);

// Where a moved file would land.
enum class MoveTarget { SameFolder, NameTaken, Free };

class FileSetEditor {
public:
    // Works on set, whose files are loaded; the working lists start as the set's.
    explicit FileSetEditor(ALLDATACLASS& set);
    ~FileSetEditor();
    FileSetEditor(const FileSetEditor&) = delete;
    FileSetEditor& operator=(const FileSetEditor&) = delete;

    bool schedules() const { return set_.DataType == kTypeSchedules; }
    // ".his" or ".you".
    QString extension() const;
    int count() const { return int(entries_.size()); }
    QString fileName(int i) const { return entries_[size_t(i)].fileName; }
    QString symbolName(int i) const { return entries_[size_t(i)].symbolName; }
    QString locate(int i) const { return entries_[size_t(i)].locate; }
    DATACLASS* file(int i) const { return entries_[size_t(i)].file; }
    // The working lists as the list file will hold them.
    FileList working() const;
    // "個人" + five blanks + "12件".
    QString entryText(int i) const;
    // Folder + file name.
    QString propText(int i) const { return locate(i) + fileName(i); }
    bool isHolidayFile(int i) const;

    // What is wrong with an answer of the file-name box (a name without its
    // extension); empty when it can be used.
    QString newFileNameProblem(const QString& name) const;
    // What is wrong with a data type name; empty when it can be used.
    QString typeNameProblem(const QString& name) const;

    // Steps. The working lists and the set follow each one that is done.
    FileStep checkAddExisting(const QString& fileName) const;
    FileStep addNew(const QString& fileName, const QString& typeName, LoadResult* told);
    FileStep addExisting(const QString& folder, const QString& fileName, const QString& typeName,
                         LoadResult* told);
    FileStep checkRemove(int i) const;
    void remove(int i);
    // Deletes a data file no longer referenced, under its lock.
    FileStep deleteFromDisk(const QString& path) const;
    FileStep checkChange(int i) const; // merge, divide and rename leave the holiday file alone
    FileStep checkMerge(int target, int source, bool deleteSource) const;
    FileStep merge(int target, int source, bool deleteSource);
    FileStep divide(int i, const DivideChoice& choice);
    void rename(int i, const QString& newName);
    MoveTarget moveTargetOf(int i, const QString& folder) const;
    // Copies the file as it is on disk now into folder and compares the copy.
    FileStep copyTo(int i, const QString& folder);
    // After a copy: deletes the file where it was, copying once more first
    // should another computer have written it since.
    FileStep deleteMovedSource(int i, const QString& folder);
    // The file is to be found in folder from the next start on.
    void setLocate(int i, const QString& folder);
    // Puts the files in the order of names (every data type name once); false when names are not that.
    bool reorder(const QStringList& names);
    // Writes the list file from the working lists, atomically.
    FileStep writeList() const;

private:
    struct Entry {
        QString fileName, symbolName, locate;
        DATACLASS* file = nullptr;
    };
    int indexOfSymbol(const QString& name) const;
    bool usesFileName(const QString& fileName) const;
    // Adds a loaded file at the end; refused when it could not be read.
    FileStep append(std::unique_ptr<DATACLASS> file, LoadResult* told);
    // The set's lists and files in the working order; files no longer listed
    // are kept alive (records on screen may still point at them) until the program starts again.
    void syncSet();

    ALLDATACLASS& set_;
    std::vector<Entry> entries_;
    std::vector<std::unique_ptr<DATACLASS>> incoming_;
    std::vector<std::unique_ptr<DATACLASS>> retired_;
};

} // namespace rupa
