#include "data/data_file_parse.h"

#include "app/text_file.h"
#include "data/data_file.h"

#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>
#include <limits>

namespace rupa {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool parseInt32(QStringView line, qint32* out) {
    bool ok = false;
    const qlonglong v = line.trimmed().toLongLong(&ok);
    if (!ok || v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        return false;
    *out = qint32(v);
    return true;
}

// The lines of a text: a line ends at LF, and a CR just before it belongs to
// the line end. A lone CR stays inside its line.
class DataLines {
public:
    explicit DataLines(QStringView text) : text_(text) {}
    bool atEnd() const { return pos_ >= text_.size(); }
    int lineNumber() const { return line_; } // lines handed out so far
    QStringView rest() const { return text_.mid(pos_); }
    bool next(QStringView* line) {
        if (atEnd())
            return false;
        const qsizetype lf = text_.indexOf(u'\n', pos_);
        const qsizetype end = lf < 0 ? text_.size() : lf;
        qsizetype stop = end;
        if (lf >= 0 && stop > pos_ && text_[stop - 1] == u'\r')
            --stop;
        *line = text_.mid(pos_, stop - pos_);
        pos_ = lf < 0 ? text_.size() : lf + 1;
        ++line_;
        return true;
    }

private:
    QStringView text_;
    qsizetype pos_ = 0;
    int line_ = 0;
};

bool isBlank(QStringView s) {
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c.isSpace(); });
}

bool hasLineBreak(QStringView text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c == u'\r' || c == u'\n'; });
}

const QByteArray kCrLfBytes("\r\n");

// A field that is one line in the file: line breaks become blanks.
void appendLine(QByteArray& out, const QString& field) {
    if (!hasLineBreak(field)) {
        appendCp932(out, field);
    } else {
        QString f = field;
        f.replace(QLatin1String("\r\n"), QLatin1String(" "));
        f.replace(QLatin1Char('\r'), QLatin1Char(' '));
        f.replace(QLatin1Char('\n'), QLatin1Char(' '));
        appendCp932(out, f);
    }
    out += kCrLfBytes;
}

// A text of several lines, closed by its marker: any line break (CR LF, CR
// or LF) becomes CR LF, and a line equal to the marker gets a trailing blank.
void appendBlock(QByteArray& out, const QString& block, const QString& marker) {
    const QStringView text(block);
    qsizetype start = 0;
    for (qsizetype i = 0;; ++i) {
        const bool end = i == text.size();
        if (!end && text[i] != u'\r' && text[i] != u'\n')
            continue;
        const QStringView line = text.mid(start, i - start);
        appendCp932(out, line);
        if (line == marker)
            out += ' ';
        out += kCrLfBytes;
        if (end)
            break;
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    appendCp932(out, marker);
    out += kCrLfBytes;
}

void appendNumber(QByteArray& out, qint32 n) {
    out += QByteArray::number(n);
    out += kCrLfBytes;
}

} // namespace

DecodedDataFile decodeDataFile(const QByteArray& bytes) {
    DecodedDataFile out;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(bytes.mid(3));
        if (!utf8.hasError()) {
            out.text = std::move(text);
            return out;
        }
    }
    bool invalid = false;
    out.text = decodeCp932(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes, &invalid);
    if (invalid) {
        const qsizetype bad = out.text.indexOf(QChar(0xFFFD));
        out.firstBadCharLine = int(QStringView(out.text).left(std::max<qsizetype>(bad, 0)).count(u'\n')) + 1;
        // The traditional mark for a character that could not be read; unlike
        // U+FFFD it exists in the code page, so it survives the next save.
        out.text.replace(QChar(0xFFFD), QChar(0x3013));
    }
    return out;
}

VersionCheck checkVersionLine(QStringView text) {
    DataLines lines(text);
    QStringView first;
    if (!lines.next(&first))
        return {};
    QString t = first.trimmed().toString();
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

ParsedDataFile parseDataRecords(QStringView text, bool errands) {
    ParsedDataFile parsed;
    DataLines lines(text);
    QStringView line;
    for (int header = 0; header < 3; ++header)
        lines.next(&line);
    auto next = [&](QString* out) {
        if (!lines.next(&line))
            return false;
        *out = line.toString();
        return true;
    };
    // Short fields repeat from record to record (a mark, a Kakutyou, times):
    // the previous record's text is shared instead of allocated again.
    auto repeated = [&](QString* out, QString& previous) {
        if (!lines.next(&line))
            return false;
        if (line != previous)
            previous = line.toString();
        *out = previous;
        return true;
    };
    QString lastSyubetu, lastMark, lastKakutyou, lastTime, lastCommand;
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
        // What follows the last record without a line end (an editor's
        // end-of-file byte, a stray character) is where reading stops.
        const QStringView rest = lines.rest();
        if (!rest.contains(u'\n') || isBlank(rest)) {
            parsed.strayTail = !isBlank(rest);
            break;
        }
        auto r = std::make_shared<OneData>();
        const bool whole = repeated(&r->Syubetu, lastSyubetu) && next(&r->SetDate) &&
                           block(kEndNaiyou, &r->Naiyou) && block(kEndMemo, &r->Memo) && number(&r->Kikan) &&
                           number(&r->Color) && number(&r->Icon) && repeated(&r->Mark, lastMark) &&
                           repeated(&r->Kakutyou, lastKakutyou) && repeated(&r->Time, lastTime) &&
                           repeated(&r->Command, lastCommand);
        if (!whole || (!errands && r->SetDate.isEmpty())) {
            parsed.outcome = ParsedDataFile::Outcome::Broken;
            parsed.brokenLine = std::max(lines.lineNumber(), 1);
            break;
        }
        parsed.records.push_back(std::move(r));
    }
    return parsed;
}

void appendRecordBytes(QByteArray& out, const OneData& r) {
    appendLine(out, r.Syubetu);
    appendLine(out, r.SetDate);
    appendBlock(out, r.Naiyou, kEndNaiyou);
    appendBlock(out, r.Memo, kEndMemo);
    appendNumber(out, r.Kikan);
    appendNumber(out, r.Color);
    appendNumber(out, r.Icon);
    appendLine(out, r.Mark);
    appendLine(out, r.Kakutyou);
    appendLine(out, r.Time);
    appendLine(out, r.Command);
}

} // namespace rupa
