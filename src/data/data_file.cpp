#include "data/data_file.h"

#include "app/globals.h"
#include "app/paths.h"
#include "app/program_end.h"
#include "app/settings_store.h"
#include "app/text_file.h"
#include "app/vb.h"
#include "data/data_file_messages.h"
#include "data/date_code.h"
#include "data/saving_indicator.h"
#include "data/youken_attr.h"
#include "platform/file_lock.h"
#include "platform/message_box.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace rupa {

using platform::MsgBox;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::MsgResult;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// How long a save may build its text before it lets waiting window events run.
constexpr qint64 kYieldIntervalMs = 15;

int backupChoice() {
    return ValInt(
        GetSetting(kUtilityAppKey, kUtilitySection, QStringLiteral("UseBackUp"), QStringLiteral("0")));
}

bool parseInt32(QStringView line, qint32* out) {
    bool ok = false;
    const qlonglong v = line.trimmed().toLongLong(&ok);
    if (!ok || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        return false;
    *out = qint32(v);
    return true;
}

// The lines of a text that end with CR LF (a lone CR or LF stays inside its
// line, so every byte reads back as it was written). A final CR LF ends the
// last line and starts no new one.
class CrLfLines {
public:
    explicit CrLfLines(QStringView text) : text_(text) {}
    bool atEnd() const { return pos_ >= text_.size(); }
    bool next(QStringView* line) {
        if (atEnd())
            return false;
        const char16_t* begin = text_.utf16();
        const char16_t* stop = begin + text_.size();
        const char16_t* p = begin + pos_;
        while ((p = std::find(p, stop, u'\r')) != stop && (p + 1 == stop || p[1] != u'\n'))
            ++p;
        const qsizetype end = p == stop ? -1 : p - begin;
        if (end < 0) {
            *line = text_.mid(pos_);
            pos_ = text_.size();
        } else {
            *line = text_.mid(pos_, end - pos_);
            pos_ = end + 2;
        }
        return true;
    }

private:
    QStringView text_;
    qsizetype pos_ = 0;
};

// "Ver2.10" from a first line such as "\"Ver2.10\""; empty when the line names no version.
QString versionNamed(const QString& firstLine) {
    QString t = firstLine.trimmed();
    if (t.startsWith(QLatin1Char('"')))
        t.remove(0, 1);
    if (t.endsWith(QLatin1Char('"')))
        t.chop(1);
    static const QRegularExpression version(QStringLiteral("^Ver\\d+\\.\\d+$"));
    return version.match(t).hasMatch() ? t : QString();
}

// One record in the file's layout, each field a line, Naiyou and Memo closed by their markers.
void appendRecordText(QString& text, const OneData& r) {
    const auto line = [&text](const QString& field) { text.append(field).append(kCrLf); };
    line(r.Syubetu);
    line(r.SetDate);
    line(r.Naiyou);
    line(kEndNaiyou);
    line(r.Memo);
    line(kEndMemo);
    line(QString::number(r.Kikan));
    line(QString::number(r.Color));
    line(QString::number(r.Icon));
    line(r.Mark);
    line(r.Kakutyou);
    line(r.Time);
    line(r.Command);
}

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
    if (ColData.add(record, record->SetDate))
        return;
    const QString base = BaseSetDate(record->SetDate);
    for (int n = 1;; ++n) {
        const QString key = groupCode(base, n);
        if (!ColData.contains(key)) {
            record->SetDate = key;
            ColData.add(record, key);
            return;
        }
    }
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

QString DATACLASS::composeText() const {
    QString text = kDataVersionLine + kCrLf + kCrLf + kCrLf;
    for (const RecordPtr& r : ColData)
        appendRecordText(text, *r);
    return text;
}

DATACLASS::ParseOutcome DATACLASS::parseRecords(QStringView text) {
    CrLfLines lines(text);
    QStringView line;
    for (int header = 0; header < 3; ++header)
        lines.next(&line);
    auto next = [&](QString* out) {
        if (!lines.next(&line))
            return false;
        *out = line.toString();
        return true;
    };
    auto block = [&](const QString& endMarker, QString* out) {
        out->clear();
        while (lines.next(&line)) {
            if (line == endMarker)
                return true;
            if (!out->isEmpty())
                out->append(kCrLf);
            out->append(line);
        }
        return false;
    };
    auto number = [&](qint32* out) { return lines.next(&line) && parseInt32(line, out); };
    while (!lines.atEnd()) {
        auto r = std::make_shared<OneData>();
        const bool whole = next(&r->Syubetu) && next(&r->SetDate) && block(kEndNaiyou, &r->Naiyou) &&
                           block(kEndMemo, &r->Memo) && number(&r->Kikan) && number(&r->Color) &&
                           number(&r->Icon) && next(&r->Mark) && next(&r->Kakutyou) && next(&r->Time) &&
                           next(&r->Command);
        if (!whole || (!isErrandFile() && r->SetDate.isEmpty()))
            return ParseOutcome::Broken;
        addLoadedRecord(std::move(r));
    }
    return ParseOutcome::Complete;
}

int DATACLASS::writeHeaderOnly() {
    ColData.clear();
    if (gReadOnlyFiles)
        return 0;
    // Whatever the damaged file held is kept beside the backups, so that
    // answering a question wrongly never destroys the last copy of the data.
    const QString path = resolvePath(filePath());
    if (QFileInfo(path).isFile() && QFileInfo(path).size() > 0) {
        QDir().mkpath(userFolder() + QStringLiteral("BackUp"));
        const QString keep = userFolder() + QStringLiteral("BackUp/") + Filename + QStringLiteral(".broken");
        QFile::remove(keep);
        QFile::copy(path, keep);
    }
    writeTextFile(path, kDataVersionLine + kCrLf + kCrLf + kCrLf);
    LastFileTime = fileTime();
    return 0;
}

int DATACLASS::recoverBrokenFile() {
    const QString where = SymbolName + kCrLf + FileLocate + Filename;
    if (MsgBox(messages::brokenFile(where), MsgButtons::YesNo, MsgIcon::Critical) == MsgResult::No) {
        writeHeaderOnly();
        LastFileTime = QDateTime();
        return LoadData();
    }
    // A generation that turns out damaged too is passed over the next time round.
    for (int g = nextRestoreGeneration_; g <= 9; ++g) {
        nextRestoreGeneration_ = g + 1;
        const QString backup = resolvePath(backupPath(g));
        if (!QFileInfo(backup).isFile() || QFileInfo(backup).size() == 0)
            continue;
        QString error;
        const TextReadResult copy = readTextFile(backup);
        if (copy.ok() && writeBytesAtomically(resolvePath(filePath()), encodeCp932(copy.text), &error)) {
            MsgBox(QStringLiteral("バックアップ") + Str(g) + QStringLiteral("番をコピーしました。"));
            LastFileTime = QDateTime();
            return LoadData();
        }
    }
    nextRestoreGeneration_ = 0;
    if (MsgBox(messages::restoreFailed(where), MsgButtons::YesNo, MsgIcon::Critical) == MsgResult::Yes) {
        EndProgram();
        return 0;
    }
    writeHeaderOnly();
    LastFileTime = QDateTime();
    return LoadData();
}

int DATACLASS::handleMissingFile(bool backupLoad) {
    const QString path = resolvePath(filePath());
    FileError failure = FileError::NotFound;
    QString errorText = QStringLiteral("ファイルが見つかりません。");
    if (!backupLoad) {
        QFile created(path);
        if (!gReadOnlyFiles && !QFileInfo(path).isDir() && created.open(QIODevice::WriteOnly)) {
            created.close();
            const QString ba0 = resolvePath(backupPath(0));
            if (QFileInfo(ba0).isFile() && MsgBox(path + kCrLf + QStringLiteral("に") + kCrLf + SymbolName +
                                                      QStringLiteral("が見つかりせん。") +
                                                      QStringLiteral("バックアップ0番をを書き戻しますか?"),
                                                  MsgButtons::YesNo, MsgIcon::Critical) == MsgResult::Yes) {
                QFile::remove(path);
                QFile source(ba0);
                if (!source.copy(path)) {
                    MsgBox(QStringLiteral("バックアップを書き戻すことができませんでした。") +
                               source.errorString(),
                           MsgButtons::Ok, MsgIcon::Critical);
                    writeTextFile(path, kDataVersionLine + kCrLf + kCrLf + kCrLf);
                }
                LastFileTime = QDateTime();
                return LoadData();
            }
            writeTextFile(path, kDataVersionLine + kCrLf + kCrLf + kCrLf);
            ColData.clear();
            LastFileTime = fileTime();
            return 0;
        }
        failure = QFileInfo(path).isDir()                            ? FileError::IsDirectory
                  : created.error() == QFileDevice::PermissionsError ? FileError::AccessDenied
                                                                     : FileError::WriteFailed;
        errorText = created.errorString();
        if (failure == FileError::AccessDenied)
            return 1;
    }
    const QString number = QString::number(messages::errorNumber(failure));
    if (NowMode == QLatin1String("BackUp")) {
        NowMode = QStringLiteral("BackUpLoad");
        return LoadData();
    }
    if (NowMode == QLatin1String("BackUpLoad")) {
        MsgBox(QStringLiteral("エラー") + number + errorText + kCrLf + SymbolName +
                   QStringLiteral("はバックアップも使用できません。"),
               MsgButtons::YesNo, MsgIcon::Critical);
        return 1;
    }
    if (NowMode == QLatin1String("NoDataFile"))
        return 1;
    const int choice = backupChoice();
    const bool useBackup =
        choice == 1 ||
        (choice == 0 && MsgBox(QStringLiteral("エラー") + number + kCrLf + errorText + kCrLf + kCrLf +
                                   SymbolName + QStringLiteral("の読み込みができません。") + kCrLf +
                                   QStringLiteral("バックアップを使用しますか?"),
                               MsgButtons::YesNo, MsgIcon::Critical) == MsgResult::Yes);
    if (!useBackup) {
        NowMode = QStringLiteral("NoDataFile");
        return 1;
    }
    NowMode = QStringLiteral("BackUpLoad");
    return LoadData();
}

int DATACLASS::LoadData() {
    if (gSaving != 0)
        return 0;
    if (SymbolName.isEmpty() || Filename.isEmpty()) {
        MsgBox(QStringLiteral("ClassName が イニシャライズされていません。"));
        return 1;
    }
    const bool backupLoad = NowMode == QLatin1String("BackUpLoad");
    const QString path = resolvePath(backupLoad ? backupPath(0) : filePath());
    if (!QFileInfo(path).isFile())
        return handleMissingFile(backupLoad);

    if (NowMode == QLatin1String("BackUp") || NowMode == QLatin1String("NoDataFile")) {
        const bool wasBackup = NowMode == QLatin1String("BackUp");
        NowMode.clear();
        LastFileTime = QDateTime(); // the real file must be read, whatever its time
        if (backupChoice() == 0)
            MsgBox(SymbolName + QStringLiteral("が見つかりました。") +
                   (wasBackup ? QStringLiteral("バックアップモードを終了します。") : QString()));
    }
    if (backupLoad) {
        NowMode = QStringLiteral("BackUp");
        LastFileTime = QDateTime();
    }
    // Any change of time counts: another computer's clock may run behind ours.
    const QDateTime modified = QFileInfo(path).lastModified();
    if (LastFileTime.isValid() && modified == LastFileTime)
        return 0;

    const TextReadResult read = readTextFile(path);
    if (!read.ok()) {
        if (read.error == FileError::AccessDenied)
            return 1;
        MsgBox(messages::cannotRead(path));
        return 1;
    }
    ColData.clear();
    QStringView firstLine;
    CrLfLines(read.text).next(&firstLine);
    const QString version = versionNamed(firstLine.toString());
    const bool current = read.text.left(9) == kDataVersionLine;
    if (!current && !version.isEmpty()) {
        MsgBox(version == QLatin1String("Ver2.10") ? QStringLiteral("バージョンの低いデータです｡")
                                                   : messages::newerVersion());
        EndProgram();
        return 1;
    }
    if (!current || read.invalidBytes || parseRecords(read.text) == ParseOutcome::Broken) {
        ColData.clear();
        return recoverBrokenFile();
    }
    LastFileTime = modified;
    nextRestoreGeneration_ = 0;
    if (isErrandFile())
        ReadYoukenAttr(Filename, ColData);
    return 0;
}

int DATACLASS::SaveData() {
    if (NowMode == QLatin1String("BackUp")) {
        MsgBox(QStringLiteral("ただいまバックアップ使用中のため書き込みできません。"));
        return 1;
    }
    ++gSaving;
    if (Filename.isEmpty()) {
        MsgBox(SymbolName + QStringLiteral("がイニシャライズされていないのでセーブできません"),
               MsgButtons::Ok, MsgIcon::Critical);
        --gSaving;
        return 0;
    }
    const QString path = resolvePath(filePath());
    if (gSaving == 1) {
        platform::FileLock probe(path);
        auto result = probe.tryLock();
        // The new text replaces the file by rename, which a write-protected
        // file would not stop: honour the protection as a refused open would.
        const QFileInfo target(path);
        if (result == platform::FileLock::Result::Locked && target.exists() &&
            !(target.permissions() & QFileDevice::WriteOwner))
            result = platform::FileLock::Result::AccessDenied;
        if (result != platform::FileLock::Result::Locked) {
            MsgBox(messages::lockFailure(result, path, Filename, probe.errorText()));
            gSaving = 0;
            return 1;
        }
    }
    SavingIndicator::show();
    const int depth = gSaving;
    QString text = kDataVersionLine + kCrLf + kCrLf + kCrLf;
    // The first record yields at once, later ones every few milliseconds.
    QElapsedTimer sinceYield;
    sinceYield.start();
    bool yielded = false;
    for (const RecordPtr& r : ColData) {
        appendRecordText(text, *r);
        if (!SaveFlag && (!yielded || sinceYield.elapsed() >= kYieldIntervalMs)) {
            yielded = true;
            if (QCoreApplication::instance())
                QCoreApplication::processEvents();
            sinceYield.restart();
            if (gSaving != depth)
                break;
        }
    }
    if (gSaving != depth) { // a later save writes the complete file
        gSaving = gSaving == 2 ? 0 : gSaving - 1;
        return 0;
    }
    platform::FileLock lock(path);
    const auto locked = lock.tryLock();
    QString error;
    if (locked != platform::FileLock::Result::Locked) {
        MsgBox(messages::lockFailure(locked, path, Filename, lock.errorText()));
        gSaving = 0;
        SavingIndicator::hide();
        return 1;
    }
    if (!writeBytesAtomically(path, encodeCp932(text), &error)) {
        MsgBox(messages::writeFailed(Filename, error));
        gSaving = 0;
        SavingIndicator::hide();
        return 1;
    }
    LastFileTime = QFileInfo(path).lastModified();
    lock.unlock();
    if (isErrandFile())
        WriteYoukenAttr(Filename, ColData);
    if (gSaving == 1)
        gSaving = 0;
    SavingIndicator::hide();
    return 0;
}

} // namespace rupa
