#include "data/data_file_parse.h"

#include "app/text_file.h"
#include "data/data_file.h"
#include "data/record_pool.h"

#include <QHash>
#include <QRegularExpression>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <QStringDecoder>
#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

namespace rupa {

namespace {

// A decimal integer with blanks around it and an optional sign, as the file
// writes it; anything else (or a number past 32 bits) is not a number.
bool parseInt32(QByteArrayView line, qint32* out) {
    // Most numbers are a few plain digits (a period, a colour, an icon).
    if (!line.isEmpty() && line.size() <= 9) {
        qint32 v = 0;
        qsizetype i = 0;
        for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i)
            v = v * 10 + (line[i] - '0');
        if (i == line.size()) {
            *out = v;
            return true;
        }
    }
    qsizetype b = 0, e = line.size();
    while (b < e && (line[b] == ' ' || line[b] == '\t'))
        ++b;
    while (e > b && (line[e - 1] == ' ' || line[e - 1] == '\t'))
        --e;
    if (b < e && line[b] == '+')
        ++b;
    qint64 v = 0;
    const auto [end, ec] = std::from_chars(line.data() + b, line.data() + e, v);
    if (ec != std::errc() || end != line.data() + e || b == e || v < std::numeric_limits<qint32>::min() ||
        v > std::numeric_limits<qint32>::max())
        return false;
    *out = qint32(v);
    return true;
}

// The first line feed in p[from, size), or -1. Lines of a data file are
// short (a number, a mark, a date code), where a call to memchr costs more
// than the search: sixteen bytes are compared at a time in line.
qsizetype findLineFeedIn(const char* p, qsizetype from, qsizetype size) {
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    for (; from + 16 <= size; from += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + from));
        if (const int hits = _mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)))
            return from + __builtin_ctz(unsigned(hits));
    }
#endif
    for (; from < size; ++from) {
        if (p[from] == '\n')
            return from;
    }
    return -1;
}

// Equal bytes, compared in line for the short fields that repeat.
bool sameBytes(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size())
        return false;
    const char* x = a.data();
    const char* y = b.data();
    qsizetype i = 0;
    for (; i + 8 <= a.size(); i += 8) {
        quint64 u, v;
        std::memcpy(&u, x + i, 8);
        std::memcpy(&v, y + i, 8);
        if (u != v)
            return false;
    }
    for (; i < a.size(); ++i) {
        if (x[i] != y[i])
            return false;
    }
    return true;
}

bool isBlankByte(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The lines of a file's bytes: a line ends at LF, and a CR just before it
// belongs to the line end; a lone CR stays inside its line. (No CP932 trail
// byte is a line feed, so splitting the bytes splits the characters' lines.)
// Bytes come either all at once or from a source as they are needed; the
// offsets handed out stay valid until forgetRead().
class ByteLines {
public:
    explicit ByteLines(QByteArrayView bytes) : data_(bytes) {}
    explicit ByteLines(ByteSource* source) : source_(source) {}
    int lineNumber() const { return line_; } // lines handed out so far
    bool readFailed() const { return failed_; }
    QByteArrayView slice(qsizetype from, qsizetype to) const { return data_.sliced(from, to - from); }
    QByteArrayView rest() const { return data_.sliced(pos_); }

    // At least n bytes ahead, where the file has them.
    void ensure(qsizetype n) {
        while (data_.size() - pos_ < n && more()) {
        }
    }
    void readAll() {
        while (more()) {
        }
    }
    void skip(qsizetype n) { pos_ = std::min(pos_ + n, data_.size()); }

    // Lets go of the lines already read: earlier offsets no longer hold.
    void forgetRead() {
        if (source_ && pos_ >= kPiece) {
            buffer_.remove(0, pos_);
            data_ = buffer_;
            pos_ = 0;
        }
    }
    // Whether everything from here to the end of the file is blank.
    bool restIsBlank() {
        for (qsizetype i = pos_;; ++i) {
            if (i == data_.size() && !more())
                return true;
            if (!isBlankByte(data_[i]))
                return false;
        }
    }
    // Whether a line feed comes anywhere from here on.
    bool lineFeedAhead() { return findLineFeed(pos_) >= 0; }

    // The line's bytes, where its content ends (before its line end), and
    // whether it ends in a line feed without its carriage return.
    bool next(QByteArrayView* line, qsizetype* contentEnd = nullptr, bool* bareLineFeed = nullptr) {
        if (pos_ >= data_.size() && !more())
            return false;
        const qsizetype lf = findLineFeed(pos_);
        const char* base = data_.data();
        qsizetype stop = lf < 0 ? data_.size() : lf;
        if (lf >= 0 && stop > pos_ && base[stop - 1] == '\r')
            --stop;
        *line = QByteArrayView(base + pos_, stop - pos_);
        if (contentEnd)
            *contentEnd = stop;
        if (bareLineFeed)
            *bareLineFeed = lf >= 0 && stop == lf;
        pos_ = lf < 0 ? data_.size() : lf + 1;
        ++line_;
        return true;
    }

private:
    static constexpr qsizetype kPiece = 64 * 1024;

    qsizetype findLineFeed(qsizetype from) {
        for (;;) {
            if (const qsizetype hit = findLineFeedIn(data_.data(), from, data_.size()); hit >= 0)
                return hit;
            from = data_.size();
            if (!more())
                return -1;
        }
    }
    bool more() {
        if (!source_ || ended_)
            return false;
        const qsizetype n = source_->readMore(buffer_);
        if (n <= 0) {
            ended_ = true;
            failed_ = n < 0;
            return false;
        }
        data_ = buffer_;
        return true;
    }

    QByteArrayView data_;
    QByteArray buffer_;
    ByteSource* source_ = nullptr;
    bool ended_ = false;
    bool failed_ = false;
    qsizetype pos_ = 0;
    int line_ = 0;
};

// The short texts that repeat in every record of every file (marks, option
// flags, times) are kept once for the life of the program, and records refer
// to them without a reference count: copying and dropping such a field then
// costs nothing, where a shared string costs an atomic operation each way,
// twice for every record of a load. Only a bounded number of short texts is
// kept (a file of all different times does not grow the table past it); the
// rest are ordinary strings.
QString keptText(const QByteArray& bytes, const QString& text) {
    constexpr qsizetype kMaxTexts = 4096, kMaxLength = 64;
    struct Kept {
        QHash<QByteArray, QString> texts;
    };
    thread_local Kept* kept = new Kept; // never freed: records refer to its texts
    if (const auto it = kept->texts.constFind(bytes); it != kept->texts.cend())
        return *it;
    if (text.isEmpty() || text.size() > kMaxLength || kept->texts.size() >= kMaxTexts)
        return text;
    auto* chars = new char16_t[size_t(text.size()) + 1]; // never freed, as above
    std::copy_n(reinterpret_cast<const char16_t*>(text.constData()), text.size(), chars);
    chars[text.size()] = 0;
    const QString raw = QString::fromRawData(reinterpret_cast<const QChar*>(chars), text.size());
    kept->texts.insert(bytes, raw);
    return raw;
}

using FieldDecoder = QString (*)(QByteArrayView bytes, bool* invalid);

QString decodeUtf8Field(QByteArrayView bytes, bool* invalid) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(bytes);
    *invalid = utf8.hasError();
    return s;
}

QString decodeCp932Field(QByteArrayView bytes, bool* invalid) {
    QString s = decodeCp932Exact(bytes, invalid);
    if (*invalid) // the traditional mark, which unlike U+FFFD survives the next save
        s.replace(QChar(0xFFFD), QChar(0x3013));
    return s;
}

VersionCheck checkVersionLine(const QString& first) {
    QString t = first.trimmed();
    if (t.startsWith(QLatin1Char('"')))
        t.remove(0, 1);
    if (t.endsWith(QLatin1Char('"')))
        t.chop(1);
    if (t == QLatin1String("Ver2.15"))
        return {DataVersion::Current, t};
    static const QRegularExpression version(QStringLiteral("^Ver\\d+\\.\\d+$"));
    if (!version.match(t).hasMatch())
        return {};
    return {t == QLatin1String("Ver2.10") ? DataVersion::Older210 : DataVersion::Other, t};
}

bool hasLineBreak(QStringView text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c == u'\r' || c == u'\n'; });
}

// Writes a record's bytes straight into the growing file: one size check a
// field, no string made on the way.
class RecordWriter {
public:
    explicit RecordWriter(QByteArray& out) : out_(out), len_(out.size()) {}
    ~RecordWriter() { out_.truncate(len_); }
    RecordWriter(const RecordWriter&) = delete;
    RecordWriter& operator=(const RecordWriter&) = delete;

    void raw(const char* s, qsizetype n) {
        char* p = room(n);
        std::memcpy(p, s, size_t(n));
        len_ += n;
    }
    void crLf() { raw("\r\n", 2); }
    void text(QStringView t) {
        char* p = room(t.size() * 2);
        if (char* end = encodeCp932Direct(t, p)) {
            len_ = end - out_.data();
            return;
        }
        QByteArray other; // a character the table has no code for: the converter decides
        appendCp932(other, t);
        raw(other.constData(), other.size());
    }
    void number(qint32 n) {
        char digits[16];
        const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
        raw(digits, end - digits);
        crLf();
    }
    // A field that is one line in the file: line breaks become blanks.
    void line(const QString& field) {
        if (!hasLineBreak(field)) {
            text(field);
        } else {
            QString f = field;
            f.replace(QLatin1String("\r\n"), QLatin1String(" "));
            f.replace(QLatin1Char('\r'), QLatin1Char(' '));
            f.replace(QLatin1Char('\n'), QLatin1Char(' '));
            text(f);
        }
        crLf();
    }
    // A text of several lines, closed by its marker: any line break (CR LF,
    // CR or LF) becomes CR LF, and a line equal to the marker gets a trailing
    // blank. Leading empty lines are not written: reading drops them anyway,
    // and a text must read back as it was written.
    void block(const QString& block, const QString& marker) {
        const QStringView all(block);
        qsizetype start = 0;
        bool wrote = false;
        for (qsizetype i = 0;; ++i) {
            const bool end = i == all.size();
            if (!end && all[i] != u'\r' && all[i] != u'\n')
                continue;
            const QStringView one = all.mid(start, i - start);
            if (wrote || !one.isEmpty() || end) {
                text(one);
                if (one == marker)
                    raw(" ", 1);
                crLf();
                wrote = true;
            }
            if (end)
                break;
            if (all[i] == u'\r' && i + 1 < all.size() && all[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
        text(marker);
        crLf();
    }

private:
    char* room(qsizetype n) {
        if (len_ + n > out_.size()) {
            if (len_ + n > out_.capacity())
                out_.reserve(std::max(out_.capacity() * 2, len_ + n + 4096));
            out_.resize(out_.capacity()); // within the capacity: no copy, no fill
        }
        return out_.data() + len_;
    }
    QByteArray& out_;
    qsizetype len_;
};

// CP932, or UTF-8 when an editor saved the file so with its byte order mark
// and the whole file reads as UTF-8. The mark is skipped.
FieldDecoder chooseDecoder(ByteLines& lines) {
    lines.ensure(3);
    if (!lines.rest().startsWith("\xEF\xBB\xBF"))
        return decodeCp932Field;
    lines.readAll();
    lines.skip(3);
    bool invalid = false;
    decodeUtf8Field(lines.rest(), &invalid);
    return invalid ? decodeCp932Field : decodeUtf8Field;
}

// A field's previous text: short fields repeat from record to record (a
// mark, a Kakutyou, times), and their text is shared instead of decoded again.
struct RepeatedField {
    QByteArray bytes;
    QString text;
};

// The fields of the records, line by line; notes the first line whose text
// did not decode.
class FieldReader {
public:
    FieldReader(ByteLines& lines, FieldDecoder decode, int& firstBadCharLine)
        : lines_(lines), decode_(decode), firstBadCharLine_(firstBadCharLine) {}

    QString field(QByteArrayView b, int lineNumber) {
        QString s = decode_(b, &invalid_);
        if (invalid_ && firstBadCharLine_ == 0)
            firstBadCharLine_ = lineNumber;
        return s;
    }
    // A field of one line: a carriage return inside it (only another editor
    // leaves one there) reads as the blank a save would write in its place,
    // so that what is loaded is what the next save writes.
    QString lineField(QByteArrayView b, int lineNumber) {
        QString s = field(b, lineNumber);
        if (b.contains('\r'))
            s.replace(QLatin1Char('\r'), QLatin1Char(' '));
        return s;
    }
    bool skipLine() { return lines_.next(&line_); }
    // The first line, decoded as a field of line 1.
    bool firstLine(QString* out) {
        if (!lines_.next(&line_))
            return false;
        *out = field(line_, 1);
        return true;
    }
    bool next(QString* out) {
        if (!lines_.next(&line_))
            return false;
        *out = lineField(line_, lines_.lineNumber());
        return true;
    }
    bool repeated(QString* out, RepeatedField& previous) {
        if (!lines_.next(&line_))
            return false;
        if (previous.bytes.isNull() || !sameBytes(line_, previous.bytes)) {
            previous.bytes = line_.toByteArray();
            previous.text = lineField(line_, lines_.lineNumber());
            if (!invalid_ && decode_ == decodeCp932Field)
                previous.text = keptText(previous.bytes, previous.text);
        }
        *out = previous.text;
        return true;
    }
    // Lines up to the marker, joined by CR LF; leading empty lines are not kept.
    bool block(QByteArrayView marker, QString* out) {
        qsizetype start = -1, end = -1;
        int firstLine = 0;
        qsizetype contentEnd = 0;
        // Whether a line inside the text ended in a bare line feed: only then
        // do its line breaks need making CR LF.
        bool bare = false, bareBefore = false, lastBare = false;
        while (lines_.next(&line_, &contentEnd, &lastBare)) {
            if (line_.size() == marker.size() && line_[0] == marker[0] && sameBytes(line_, marker)) {
                out->clear();
                if (start >= 0) {
                    *out = field(lines_.slice(start, end), firstLine);
                    if (bareBefore)
                        out->replace(QRegularExpression(QStringLiteral("(?<!\r)\n")), QStringLiteral("\r\n"));
                }
                return true;
            }
            if (start < 0 && !line_.isEmpty()) {
                start = contentEnd - line_.size();
                firstLine = lines_.lineNumber();
            }
            if (start >= 0) {
                if (end >= 0 && end != contentEnd)
                    bareBefore = bareBefore || bare;
                end = contentEnd;
                bare = lastBare;
            }
        }
        return false;
    }
    bool number(qint32* out) { return lines_.next(&line_) && parseInt32(line_, out); }

private:
    ByteLines& lines_;
    FieldDecoder decode_;
    int& firstBadCharLine_;
    QByteArrayView line_;
    bool invalid_ = false;
};

// The version line and the two lines after it; false when the version is not this program's.
bool readHeader(FieldReader& reader, ParsedDataFile& parsed) {
    QString versionLine;
    if (reader.firstLine(&versionLine))
        parsed.version = checkVersionLine(versionLine);
    parsed.firstBadCharLine = 0; // the version line is not a record's text
    if (parsed.version.version != DataVersion::Current)
        return false;
    reader.skipLine();
    reader.skipLine();
    return true;
}

// The previous texts of the fields that repeat.
struct RepeatedFields {
    RepeatedField syubetu, mark, kakutyou, time, command;
};

// One record's fields in file order; false when the file ends inside it or a number is not one.
bool readRecord(FieldReader& reader, OneData& r, RepeatedFields& repeats) {
    static const QByteArrayView endNaiyou("##EndNaiyou##hisnon"), endMemo("##EndMemo##hisnon");
    return reader.repeated(&r.Syubetu, repeats.syubetu) && reader.next(&r.SetDate) &&
           reader.block(endNaiyou, &r.Naiyou) && reader.block(endMemo, &r.Memo) && reader.number(&r.Kikan) &&
           reader.number(&r.Color) && reader.number(&r.Icon) && reader.repeated(&r.Mark, repeats.mark) &&
           reader.repeated(&r.Kakutyou, repeats.kakutyou) && reader.repeated(&r.Time, repeats.time) &&
           reader.repeated(&r.Command, repeats.command);
}

ParsedDataFile parseLines(ByteLines& lines, bool errands) {
    ParsedDataFile parsed;
    FieldReader reader(lines, chooseDecoder(lines), parsed.firstBadCharLine);
    if (!readHeader(reader, parsed)) {
        parsed.outcome = ParsedDataFile::Outcome::Broken;
        parsed.brokenLine = 1;
        parsed.readFailed = lines.readFailed();
        return parsed;
    }
    RepeatedFields repeats;
    for (;;) {
        lines.forgetRead();
        // What follows the last record without a line end (an editor's
        // end-of-file byte, a stray character) is where reading stops.
        if (lines.restIsBlank())
            break;
        if (!lines.lineFeedAhead()) {
            parsed.strayTail = true;
            break;
        }
        RecordPtr r = makeRecord();
        if (!readRecord(reader, *r, repeats) || (!errands && r->SetDate.isEmpty())) {
            parsed.outcome = ParsedDataFile::Outcome::Broken;
            parsed.brokenLine = std::max(lines.lineNumber(), 1);
            break;
        }
        parsed.records.push_back(std::move(r));
    }
    parsed.readFailed = lines.readFailed();
    return parsed;
}

} // namespace

ParsedDataFile parseDataFile(const QByteArray& bytes, bool errands) {
    ByteLines lines{QByteArrayView(bytes)};
    return parseLines(lines, errands);
}

ParsedDataFile parseDataFile(ByteSource& source, bool errands) {
    ByteLines lines(&source);
    return parseLines(lines, errands);
}

void appendRecordBytes(QByteArray& out, const OneData& r) {
    RecordWriter w(out);
    w.line(r.Syubetu);
    w.line(r.SetDate);
    w.block(r.Naiyou, kEndNaiyou);
    w.block(r.Memo, kEndMemo);
    w.number(r.Kikan);
    w.number(r.Color);
    w.number(r.Icon);
    w.line(r.Mark);
    w.line(r.Kakutyou);
    w.line(r.Time);
    w.line(r.Command);
}

} // namespace rupa
