// Any bytes as a schedule or errand data file, with backups beside it, run
// through the program's whole load–recover cycle: load, load again (after the
// file changed, when the input says so), save, and read the saved file back.
//
// Input: one flag byte, three answer bytes (fuzz_env.h: takeAnswers), then the
// data file, then up to three backup generations, separated by "\n#--#\n".
// Flag bits: 0 errand file; 1 read-only mode (as rupa-cli runs); 2-3 number of
// backup generations (missing parts get a small sound backup); 4 no data file
// at all; 5-6 the "use backup" setting (0 ask, 1 always, 2 never); 7 the file
// changes between the two loads (it becomes the first backup's text).
#include "app/globals.h"
#include "app/program_end.h"
#include "app/settings_store.h"
#include "data/data_file.h"
#include "data/data_file_parse.h"
#include "fuzz_env.h"
#include "platform/scripted_message_box.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstdint>

namespace {

using namespace rupa;

const QByteArray kSoundBackup = QByteArrayLiteral("\"Ver2.15\"\r\n\r\n\r\n"
                                                  "Sch\r\n20240105\r\nbackup\r\n##EndNaiyou##hisnon\r\n\r\n"
                                                  "##EndMemo##hisnon\r\n0\r\n0\r\n0\r\n\r\n\r\n\r\n\r\n");

void checkRecords(const DATACLASS& file) {
    for (const RecordPtr& r : file.ColData) {
        if (!r || r->Container != &file)
            fuzz::fail("a loaded record does not belong to its file");
    }
}

// The bytes in pieces of one size, as a file arrives read by read.
class Pieces : public ByteSource {
public:
    Pieces(const QByteArray& bytes, qsizetype size) : bytes_(bytes), size_(size) {}
    qsizetype readMore(QByteArray& into) override {
        const qsizetype n = std::min(size_, bytes_.size() - at_);
        into.append(bytes_.constData() + at_, n);
        at_ += n;
        return n;
    }

private:
    const QByteArray& bytes_;
    qsizetype size_;
    qsizetype at_ = 0;
};

// Reading in pieces reads what reading whole reads, wherever a piece ends.
void comparePiecewise(const QByteArray& bytes, bool errands, qsizetype pieceSize) {
    const ParsedDataFile whole = parseDataFile(bytes, errands);
    Pieces source(bytes, pieceSize);
    const ParsedDataFile pieces = parseDataFile(source, errands);
    const bool sameOutcome = whole.outcome == pieces.outcome && whole.brokenLine == pieces.brokenLine &&
                             whole.firstBadCharLine == pieces.firstBadCharLine &&
                             whole.strayTail == pieces.strayTail && !pieces.readFailed &&
                             whole.records.size() == pieces.records.size();
    if (!sameOutcome)
        fuzz::fail("reading in pieces ends differently from reading whole");
    QByteArray a, b;
    for (size_t i = 0; i < whole.records.size(); ++i) {
        appendRecordBytes(a, *whole.records[i]);
        appendRecordBytes(b, *pieces.records[i]);
    }
    if (a != b)
        fuzz::fail("reading in pieces reads other records than reading whole");
}

// The program ends after such a request: nothing more happens to the file.
bool endRequested() {
    return programEndRequested();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    fuzz::resetFolders();
    const uint8_t flags = data[0];
    QByteArray rest = fuzz::bytesOf(data + 1, size - 1);
    platform::ScopedScriptedMessageBox box;
    for (platform::MsgResult answer : fuzz::takeAnswers(rest))
        box->answerNext(answer);

    const bool errands = flags & 1;
    const bool readOnly = flags & 2;
    const int generations = (flags >> 2) & 3;
    const bool noDataFile = flags & 16;
    const int useBackup = ((flags >> 5) & 3) % 3;
    const bool changeBetweenLoads = flags & 128;

    const QString folder = fuzz::userFolder();
    const QString name = errands ? QStringLiteral("Personal.you") : QStringLiteral("Schedule.his");
    const QList<QByteArray> parts = fuzz::splitParts(rest, 1 + generations);
    comparePiecewise(parts[0], errands, 1 + flags % 61);
    if (!noDataFile)
        fuzz::writeFile(folder + name, parts[0]);
    for (int g = 0; g < generations; ++g) {
        fuzz::writeFile(folder + QStringLiteral("BackUp/") + name + QStringLiteral(".ba") +
                            QString::number(g),
                        1 + g < parts.size() ? parts[1 + g] : kSoundBackup);
    }
    SaveSetting(kUtilityAppKey, kUtilitySection, QStringLiteral("UseBackUp"), QString::number(useBackup));
    gReadOnlyFiles = readOnly;
    const auto before = fuzz::snapshotFiles(folder);

    DATACLASS file;
    file.SETUP(QStringLiteral("個人"), name, folder, 0, errands ? kTypeErrands : kTypeSchedules);
    file.LoadData();
    checkRecords(file);
    if (!endRequested()) {
        if (changeBetweenLoads && !readOnly) {
            fuzz::writeFile(folder + name, parts.value(1, kSoundBackup));
            // A coarse file clock could hide the change; the program compares times only.
            QFile f(folder + name);
            if (f.open(QIODevice::ReadWrite))
                f.setFileTime(QFileInfo(f).lastModified().addSecs(5), QFileDevice::FileModificationTime);
        }
        file.LoadData();
        checkRecords(file);
    }
    if (readOnly) {
        if (const QString changed = fuzz::firstDifference(before, fuzz::snapshotFiles(folder));
            !changed.isEmpty())
            fuzz::fail("loading in read-only mode changed", changed);
        return 0;
    }
    if (endRequested() || !file.NowMode.isEmpty())
        return 0;
    if (file.SaveData() != 0)
        return 0;
    // What was saved reads back as the same records.
    DATACLASS again;
    again.SETUP(QStringLiteral("個人"), name, folder, 0, errands ? kTypeErrands : kTypeSchedules);
    if (again.LoadData() != 0 || !again.NowMode.isEmpty())
        fuzz::fail("a saved file does not load");
    if (const QString first = file.composeText(), second = again.composeText(); first != second) {
        qsizetype at = 0;
        while (at < first.size() && at < second.size() && first[at] == second[at])
            ++at;
        const auto around = [&](const QString& t) {
            return QString::fromLatin1(
                t.mid(std::max<qsizetype>(0, at - 40), 80).toUtf8().toPercentEncoding(" "));
        };
        fuzz::fail(
            "a saved file reads back differently",
            QStringLiteral("at %1: saved [%2] read back [%3]").arg(at).arg(around(first), around(second)));
    }
    return 0;
}
