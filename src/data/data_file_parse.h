#pragma once
// Reading a data file's bytes into records, apart from what DATACLASS then
// does with them (keys, recovery questions, messages). Files come from other
// computers and editors: LF and CR LF line ends read alike, a version line may
// have lost its quotes, a UTF-8 byte-order mark means an editor saved it as
// UTF-8, and a byte that is not CP932 damages one character, not the file.
#include "data/one_data.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <deque>
#include <vector>

namespace rupa {

enum class DataVersion { Current, Older210, Other, None };
struct VersionCheck {
    DataVersion version = DataVersion::None;
    QString name; // "Ver3.00" for another version
};

struct ParsedDataFile {
    enum class Outcome { Complete, Broken };
    Outcome outcome = Outcome::Complete;
    VersionCheck version; // the first line: "\"Ver2.15\"" with or without its quotes
    // Every record read whole, also when the file is broken further on. (A
    // deque grows without copying itself and gives its memory back as the
    // records are taken from its front.)
    std::deque<RecordPtr> records;
    int brokenLine = 0;       // 1-based line where a record could not be read
    int firstBadCharLine = 0; // 1-based line of the first byte that did not decode; 0: none
    bool strayTail = false;   // text without a line end after the last record (not read)
    bool readFailed = false;  // the source failed part way: nothing read counts
};

// Where a parse takes its bytes from, piece by piece.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Appends more bytes to into: how many, 0 at the end, -1 when reading failed.
    virtual qsizetype readMore(QByteArray& into) = 0;
};
// Reads a data file's bytes: the version line and, for the current version,
// the records from the fourth line on. Lines are split on the bytes (no CP932
// trail byte is a line feed) and each field is decoded on its own, so no copy
// of the whole text is ever made. A schedule record needs a date code.
ParsedDataFile parseDataFile(const QByteArray& bytes, bool errands);
// The same, reading the bytes as it goes: only the record being read is held
// (a file in UTF-8 is read whole, since it is checked whole first).
ParsedDataFile parseDataFile(ByteSource& source, bool errands);

// One record in the file's layout, as CP932 bytes with CR LF. Fields that are
// one line in the file lose their line breaks, and a text line that equals its
// end marker is written with a trailing blank, so that no text can break the
// file's structure.
void appendRecordBytes(QByteArray& out, const OneData& r);

} // namespace rupa
