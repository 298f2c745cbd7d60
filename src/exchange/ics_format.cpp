#include "exchange/ics_format.h"

#include <QStringDecoder>
#include <cstring>

namespace rupa::exchange {

QString escapeText(const QString& text) {
    qsizetype extra = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u';' || u == u',' || u == u'\r' || u == u'\n')
            ++extra;
    }
    if (extra == 0)
        return text;
    // Written into place: this runs for every text of every record.
    QString out(text.size() + extra, Qt::Uninitialized);
    QChar* to = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u == u'\\' || u == u';' || u == u',') {
            *to++ = QLatin1Char('\\');
            *to++ = QChar(u);
        } else if (u == u'\r' || u == u'\n') {
            *to++ = QLatin1Char('\\');
            *to++ = QLatin1Char('n');
            if (u == u'\r' && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else {
            *to++ = QChar(u);
        }
    }
    out.truncate(to - out.constData());
    return out;
}

namespace {

// Writes one content line, folding before any character that would take a
// physical line past 75 octets (a continuation line's blank counts).
class FoldingWriter {
public:
    explicit FoldingWriter(QByteArray& out) : out_(out) {}
    void put(const char* bytes, qsizetype count) {
        reserve(count);
        for (qsizetype i = 0; i < count; ++i) {
            const uchar b = uchar(bytes[i]);
            if ((b & 0xC0) != 0x80) {
                const int length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
                if (column_ + length > 75) {
                    out_.append("\r\n ", 3);
                    column_ = 1;
                }
            }
            out_.data()[out_.size()] = char(b); // room was reserved
            out_.resize(out_.size() + 1);
            ++column_;
        }
    }
    void putEscaped(const QByteArray& bytes) {
        const char* p = bytes.constData();
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const char c = p[i];
            if (c == '\\' || c == ';' || c == ',') {
                const char pair[2] = {'\\', c};
                put(pair, 2);
            } else if (c == '\r' || c == '\n') {
                put("\\n", 2);
                if (c == '\r' && i + 1 < bytes.size() && p[i + 1] == '\n')
                    ++i;
            } else {
                put(p + i, 1);
            }
        }
    }
    void end() { out_.append("\r\n", 2); }

private:
    // Room for count more bytes with their folds, grown by doubling.
    void reserve(qsizetype count) {
        const qsizetype needed = out_.size() + count + 3 * (count / 70 + 2);
        if (out_.capacity() < needed)
            out_.reserve(std::max(needed, 2 * out_.capacity()));
    }
    QByteArray& out_;
    int column_ = 0;
};

} // namespace

void appendContentLine(QByteArray& out, const QString& line) {
    const QByteArray bytes = line.toUtf8();
    FoldingWriter w(out);
    w.put(bytes.constData(), bytes.size());
    w.end();
}

void appendProperty(QByteArray& out, const char* name, const QString& value, bool escape) {
    FoldingWriter w(out);
    w.put(name, qsizetype(std::strlen(name)));
    w.put(":", 1);
    const QByteArray bytes = value.toUtf8();
    if (escape)
        w.putEscaped(bytes);
    else
        w.put(bytes.constData(), bytes.size());
    w.end();
}

QString checkIcsText(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(bytes); // decodes on conversion only
    if (decoder.hasError()) {
        // Find where: the first line whose bytes do not decode.
        int lineNo = 1;
        qsizetype lineStart = 0;
        for (qsizetype i = 0; i <= bytes.size(); ++i) {
            if (i == bytes.size() || bytes[i] == '\n') {
                QStringDecoder probe(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
                const QString line = probe.decode(bytes.mid(lineStart, i - lineStart));
                if (probe.hasError())
                    break;
                ++lineNo;
                lineStart = i + 1;
            }
        }
        return QStringLiteral("line %1: not valid UTF-8").arg(lineNo);
    }
    // Line by line over the bytes: every line that does not continue the one
    // before must start with a property name and its ";" or ":".
    const auto isNameByte = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    };
    int lineNo = 0;
    int logical = 0;
    bool sawBegin = false;
    qsizetype at = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (at < bytes.size()) {
        ++lineNo;
        qsizetype end = bytes.indexOf('\n', at);
        if (end < 0)
            end = bytes.size();
        qsizetype stop = end;
        if (stop > at && bytes[stop - 1] == '\r')
            --stop;
        const QByteArrayView line(bytes.constData() + at, stop - at);
        at = end + 1;
        if (line.isEmpty())
            continue;
        if (line[0] == ' ' || line[0] == '\t') {
            if (logical == 0)
                return QStringLiteral("line %1: a folded line with no line before it").arg(lineNo);
            continue;
        }
        ++logical;
        qsizetype n = 0;
        while (n < line.size() && isNameByte(line[n]))
            ++n;
        if (n == 0 || n == line.size() || (line[n] != ';' && line[n] != ':'))
            return QStringLiteral("line %1: not a property line (broken folding?)").arg(lineNo);
        if (logical == 1) {
            sawBegin = line.compare(QByteArrayView("BEGIN:VCALENDAR"), Qt::CaseInsensitive) == 0;
            if (!sawBegin)
                return QStringLiteral("line %1: the file does not begin with BEGIN:VCALENDAR").arg(lineNo);
        }
    }
    if (!sawBegin)
        return QStringLiteral("no calendar in the file");
    return QString();
}

} // namespace rupa::exchange
