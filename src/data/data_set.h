#pragma once
// ALLDATACLASS: all data files of one kind (schedules or errands), loaded,
// saved and backed up together, described by a list file.
#include "data/data_file.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace rupa {

struct FileList {
    QStringList fileNames;
    QStringList symbolNames;
    QStringList locates; // each ends with "/"
};

// The built-in lists used when no list file exists.
FileList defaultScheduleList();
FileList defaultErrandList();

struct OccurrenceCache; // the remembered previous day of GetAllYotei

class ALLDATACLASS {
public:
    ALLDATACLASS();
    ~ALLDATACLASS();
    ALLDATACLASS(const ALLDATACLASS&) = delete;
    ALLDATACLASS& operator=(const ALLDATACLASS&) = delete;

    QStringList ContainFileName;
    QStringList ContainSymbolName;
    QStringList ContainFileLocate;
    std::vector<std::unique_ptr<DATACLASS>> colAllData; // list order; each found by its SymbolName
    QString DataType;

    void SETUP(const QStringList& symbolNames, const QStringList& fileNames, const QStringList& fileLocates,
               const QString& dataType);
    // By data type name, or by 1-based position when the key is a number; nullptr when none.
    DATACLASS* OneClass(const QString& key) const;
    DATACLASS* OneClass(int position) const;
    // Loads every file in list order; their outcomes follow one another in
    // the result, whose status is the worst of them. Shows nothing but the
    // recovery questions.
    LoadResult Load();
    // Every file's LoadData: each file's notices are shown before the next
    // file asks anything. 0: every file read; 1: one was not.
    int LoadData();
    int SaveData();
    int BackUp();
    // One file's new backup generation, by the same rules as BackUp (never
    // for a file that did not load cleanly, nor while the program ends or
    // may not write); false when none was made.
    static bool BackUpOne(const DATACLASS& file);
    int ReBuild(int generation);
    void ChangeName(const QString& oldName, const QString& newName);
    // Drops every file (exit and reboot).
    void Release();

    // The day's occurrences across all files with the red-day rules applied.
    RecordCollection GetAllYotei(const QDate& date);
    const OneData& substituteHoliday() const { return substituteHoliday_; }

private:
    // One file's new generation 0, the older ones moved down; false when nothing was backed up.
    static bool backUpFile(const DATACLASS& file);
    OneData substituteHoliday_;
    std::unique_ptr<OccurrenceCache> cache_;
};

// Reads a list file: three lines per data file (file name, data type name,
// folder with "{exepath}" for the program folder); defaults when the file is missing.
// What is wrong with the list (unreadable, entries not used) goes to told.
FileList ReadFileList(const QString& listFolder, const QString& listFileName, const FileList& defaults,
                      LoadResult& told);
// The same, showing what is wrong at once.
FileList ReadFileList(const QString& listFolder, const QString& listFileName, const FileList& defaults);
// Writes "FLocate.dat" or "YFLocate.dat" of the set into the user folder.
bool WriteFileList(const ALLDATACLASS& set);
// The same from a list and a data type, replacing the file in one step and
// showing nothing; false with the system's cause when it was not written.
bool writeFileListFile(const FileList& list, const QString& dataType, QString* cause);

extern ALLDATACLASS gSchedules; // data type "Yotei"
extern ALLDATACLASS gErrands;   // data type "Youken"

} // namespace rupa
