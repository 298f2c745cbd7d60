#include "data/data_set.h"

#include "app/globals.h"
#include "app/paths.h"
#include "app/program_end.h"
#include "app/text_file.h"
#include "data/occurrence_cache.h"
#include "platform/file_io.h"
#include "platform/message_box.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <vector>

namespace rupa {

ALLDATACLASS gSchedules;
ALLDATACLASS gErrands;

namespace {

const QString kExePath = QStringLiteral("{exepath}");

} // namespace

FileList defaultScheduleList() {
    return {{QStringLiteral("Schedule.his"), QStringLiteral("Schedul2.his"), QStringLiteral("NatKyu.his")},
            {QStringLiteral("個人"), QStringLiteral("共用"), QStringLiteral("国民の休日データ")},
            {userFolder(), gProgramFolder, gProgramFolder}};
}

FileList defaultErrandList() {
    return {{QStringLiteral("Personal.you"), QStringLiteral("Official.you")},
            {QStringLiteral("個人の用件"), QStringLiteral("共用の用件")},
            {userFolder(), gProgramFolder}};
}

ALLDATACLASS::ALLDATACLASS() : cache_(std::make_unique<OccurrenceCache>()) {}

ALLDATACLASS::~ALLDATACLASS() = default;

void ALLDATACLASS::SETUP(const QStringList& symbolNames, const QStringList& fileNames,
                         const QStringList& fileLocates, const QString& dataType) {
    colAllData.clear();
    ContainSymbolName = symbolNames;
    ContainFileName = fileNames;
    ContainFileLocate = fileLocates;
    DataType = dataType;
    const qsizetype n = std::min({symbolNames.size(), fileNames.size(), fileLocates.size()});
    for (qsizetype i = 0; i < n; ++i) {
        auto file = std::make_unique<DATACLASS>();
        file->SETUP(symbolNames[i], fileNames[i], fileLocates[i], int(i), dataType);
        colAllData.push_back(std::move(file));
    }
    substituteHoliday_ = OneData{};
    substituteHoliday_.Naiyou = QStringLiteral("振替休日");
    substituteHoliday_.Color = 1;
    substituteHoliday_.Icon = 23;
    substituteHoliday_.Kakutyou = QStringLiteral("110");
    *cache_ = OccurrenceCache{};
}

DATACLASS* ALLDATACLASS::OneClass(const QString& key) const {
    for (const auto& file : colAllData) {
        if (file->SymbolName == key)
            return file.get();
    }
    bool isNumber = false;
    const int position = key.trimmed().toInt(&isNumber);
    return isNumber ? OneClass(position) : nullptr;
}

DATACLASS* ALLDATACLASS::OneClass(int position) const {
    if (position < 1 || position > int(colAllData.size()))
        return nullptr;
    return colAllData[size_t(position - 1)].get();
}

LoadResult ALLDATACLASS::Load() {
    LoadResult result;
    for (const auto& file : colAllData)
        result.add(file->Load());
    *cache_ = OccurrenceCache{};
    return result;
}

int ALLDATACLASS::LoadData() {
    int result = 0;
    for (const auto& file : colAllData) {
        if (file->LoadData() == 1)
            result = 1;
    }
    *cache_ = OccurrenceCache{};
    return result;
}

int ALLDATACLASS::SaveData() {
    for (const auto& file : colAllData)
        file->SaveData();
    return 0;
}

int ALLDATACLASS::BackUp() {
    // A program on its way out, or a file that did not load cleanly (damaged,
    // another version, read from a backup), must never push a good generation out.
    if (gEnding || programEndRequested())
        return 0;
    // A reader that must not write (the command-line companion) keeps no backups either.
    if (gReadOnlyFiles)
        return 0;
    int copied = 0;
    for (const auto& file : colAllData) {
        if (file->loadedCleanly() && backUpFile(*file))
            ++copied;
    }
    return copied;
}

bool ALLDATACLASS::BackUpOne(const DATACLASS& file) {
    if (gEnding || programEndRequested() || gReadOnlyFiles || !file.loadedCleanly())
        return false;
    return backUpFile(file);
}

bool ALLDATACLASS::backUpFile(const DATACLASS& file) {
    const QString data = resolvePath(file.filePath());
    const QFileInfo info(data);
    // The copy must be the file that loaded, not one another computer wrote since.
    if (!info.isFile() || info.size() == 0 || info.lastModified() != file.lastFileTime())
        return false;
    const QString base = userFolder() + QStringLiteral("BackUp/") + file.Filename + QStringLiteral(".ba");
    // The new generation is written whole first (copied in pieces, never held
    // in memory at once; an empty or unreadable file is not copied); only then
    // do the older ones move down, by renames that need no space. Should one
    // fail, the renames done so far are undone, so the generations stay as they were.
    const QString incoming = base + QStringLiteral("new");
    if (!platform::copyFileSafely(data, incoming).ok())
        return false;
    const QString oldest = base + QStringLiteral("old");
    std::vector<std::pair<QString, QString>> moves;
    if (QFileInfo(resolvePath(base + QLatin1Char('9'))).isFile())
        moves.emplace_back(resolvePath(base + QLatin1Char('9')), oldest);
    for (int g = 8; g >= 0; --g) {
        const QString from = resolvePath(base + QString::number(g));
        if (QFileInfo(from).isFile())
            moves.emplace_back(from, base + QString::number(g + 1));
    }
    moves.emplace_back(incoming, base + QLatin1Char('0'));
    for (size_t done = 0; done < moves.size(); ++done) {
        if (platform::renameFile(moves[done].first, moves[done].second).ok())
            continue;
        while (done-- > 0)
            platform::renameFile(moves[done].second, moves[done].first);
        QFile::remove(incoming);
        return false;
    }
    QFile::remove(oldest);
    return true;
}

int ALLDATACLASS::ReBuild(int generation) {
    int restored = 0;
    for (const auto& file : colAllData) {
        const QString backup = resolvePath(userFolder() + QStringLiteral("BackUp/") + file->Filename +
                                           QStringLiteral(".ba") + QString::number(generation));
        if (platform::copyFileSafely(backup, resolvePath(file->filePath())).ok())
            ++restored;
    }
    return restored;
}

void ALLDATACLASS::ChangeName(const QString& oldName, const QString& newName) {
    for (auto it = colAllData.begin(); it != colAllData.end(); ++it) {
        if ((*it)->SymbolName != oldName)
            continue;
        const bool taken = std::any_of(colAllData.begin(), colAllData.end(), [&](const auto& f) {
            return f.get() != it->get() && f->SymbolName == newName;
        });
        if (taken || newName.isEmpty())
            break;
        auto moved = std::move(*it);
        colAllData.erase(it);
        colAllData.push_back(std::move(moved));
        return;
    }
    platform::MsgBox(QStringLiteral("失敗しました。"));
}

void ALLDATACLASS::Release() {
    colAllData.clear();
    ContainFileName.clear();
    ContainSymbolName.clear();
    ContainFileLocate.clear();
    *cache_ = OccurrenceCache{};
}

namespace {

// Why an entry of a list file is not used; empty when it is.
QString refusalOf(const FileList& taken, const QString& fileName, const QString& symbolName,
                  const QString& folder) {
    // A list file may lie in a folder others can write to: a name in it must
    // never lead the data file, or its backups under "BackUp/", out of their folders.
    if (!isPlainFileName(fileName))
        return QStringLiteral("ファイル名として使えない名前です");
    if (!QDir::isAbsolutePath(folder))
        return QStringLiteral("フォルダの指定が正しくありません");
    if (taken.symbolNames.contains(symbolName, Qt::CaseSensitive))
        return QStringLiteral("形式名「") + symbolName + QStringLiteral("」がすでに使われています");
    // Backups are kept by file name alone, and names are found without regard
    // to case, so two entries with one name would overwrite each other's backups.
    if (taken.fileNames.contains(fileName, Qt::CaseInsensitive))
        return QStringLiteral("同じ名前のファイルをすでに参照しています");
    return QString();
}

LoadNotice refusedEntries(const QString& listPath, const QStringList& refused) {
    const QString crlf = QStringLiteral("\r\n");
    return {QStringLiteral("データファイルの一覧 ") + listPath + crlf +
                QStringLiteral("にある次の指定は使えないため、読み込みませんでした。") + crlf +
                refused.join(crlf),
            platform::MsgButtons::Ok, platform::MsgIcon::Exclamation};
}

} // namespace

FileList ReadFileList(const QString& listFolder, const QString& listFileName, const FileList& defaults) {
    LoadResult told;
    FileList list = ReadFileList(listFolder, listFileName, defaults, told);
    reportLoad(told);
    return list;
}

FileList ReadFileList(const QString& listFolder, const QString& listFileName, const FileList& defaults,
                      LoadResult& told) {
    const QString path = resolvePath(withTrailingSlash(listFolder) + listFileName);
    const TextReadResult read = readTextFile(path, platform::kListFileMaxBytes);
    if (read.error == FileError::NotFound)
        return defaults;
    // A list that cannot be read (a named pipe, a device, a file far too large
    // for a list, no permission) is told and left as it is; the defaults serve
    // this run.
    if (!read.ok()) {
        told.notices.append({QStringLiteral("データファイルの一覧 ") + path + QStringLiteral("\r\n") +
                                 QStringLiteral("が読み込めないため、標準の一覧を使います。") +
                                 QStringLiteral("\r\n") + read.errorText,
                             platform::MsgButtons::Ok, platform::MsgIcon::Exclamation});
        return defaults;
    }
    FileList list;
    QStringList refused;
    const QStringList lines = splitLines(read.text);
    qsizetype i = 0;
    for (; i + 2 < lines.size(); i += 3) {
        const QString& fileName = lines[i];
        const QString& symbolName = lines[i + 1];
        QString folder = lines[i + 2];
        // Only the stored part is read as a stored path: the program folder's
        // own name may hold a "\\" that is part of a name.
        if (folder.contains(kExePath))
            folder = gProgramFolder + fromStoredPath(folder.mid(kExePath.size()));
        else
            folder = fromStoredPath(folder);
        folder = withTrailingSlash(folder);
        if (const QString why = refusalOf(list, fileName, symbolName, folder); !why.isEmpty()) {
            refused << fileName + QStringLiteral("（") + why + QStringLiteral("）");
            continue;
        }
        list.fileNames << fileName;
        list.symbolNames << symbolName;
        list.locates << folder;
    }
    // An unfinished last entry names no complete data file; blank lines after
    // the last entry are not one.
    const QStringList rest = lines.mid(i);
    if (std::any_of(rest.begin(), rest.end(), [](const QString& l) { return !l.trimmed().isEmpty(); }))
        refused << rest.first() + QStringLiteral("（3行そろっていません）");
    if (!refused.isEmpty())
        told.notices.append(refusedEntries(path, refused));
    return list;
}

bool writeFileListFile(const FileList& list, const QString& dataType, QString* cause) {
    QStringList lines;
    for (qsizetype i = 0; i < list.fileNames.size(); ++i) {
        QString folder = list.locates.value(i);
        if (folder.size() >= gProgramFolder.size() && folder.startsWith(gProgramFolder, Qt::CaseSensitive))
            folder = kExePath + folder.mid(gProgramFolder.size());
        lines << list.fileNames[i] << list.symbolNames.value(i) << folder;
    }
    const QString name =
        dataType == QLatin1String("Yotei") ? QStringLiteral("FLocate.dat") : QStringLiteral("YFLocate.dat");
    return writeTextLines(userFolder() + name, lines, cause);
}

bool WriteFileList(const ALLDATACLASS& set) {
    if (writeFileListFile({set.ContainFileName, set.ContainSymbolName, set.ContainFileLocate}, set.DataType,
                          nullptr))
        return true;
    platform::MsgBox(
        QStringLiteral("データがセーブできませんでした。\r\nしばらくたってからやり直してください。"),
        platform::MsgButtons::Ok, platform::MsgIcon::Critical);
    return false;
}

} // namespace rupa
