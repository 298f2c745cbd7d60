#include "exchange/ics_format.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace rupa::exchange {

QString escapeText(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\') || c == QLatin1Char(';') || c == QLatin1Char(',')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (c == QLatin1Char('\r')) {
            out += QStringLiteral("\\n");
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('\n')) {
            out += QStringLiteral("\\n");
        } else {
            out += c;
        }
    }
    return out;
}

void appendContentLine(QByteArray& out, const QString& line) {
    const QByteArray bytes = line.toUtf8();
    qsizetype start = 0;
    bool first = true;
    while (start < bytes.size() || first) {
        // 75 octets a line; a continuation spends one of them on its blank.
        const qsizetype room = first ? 75 : 74;
        qsizetype end = std::min(bytes.size(), start + room);
        // Never between the bytes of one character.
        while (end < bytes.size() && end > start && (uchar(bytes[end]) & 0xC0) == 0x80)
            --end;
        if (!first)
            out += ' ';
        out.append(bytes.constData() + start, end - start);
        out += "\r\n";
        start = end;
        first = false;
    }
}

QString checkIcsText(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        // Find where: the first line whose bytes do not decode.
        int lineNo = 1;
        qsizetype lineStart = 0;
        for (qsizetype i = 0; i <= bytes.size(); ++i) {
            if (i == bytes.size() || bytes[i] == '\n') {
                QStringDecoder probe(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
                (void)probe.decode(bytes.mid(lineStart, i - lineStart));
                if (probe.hasError())
                    break;
                ++lineNo;
                lineStart = i + 1;
            }
        }
        return QStringLiteral("line %1: not valid UTF-8").arg(lineNo);
    }
    static const QRegularExpression property(QStringLiteral("^[A-Za-z0-9-]+[;:]"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    int logical = 0;
    bool sawBegin = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (i == 0 && line.startsWith(QChar(0xFEFF)))
            line.remove(0, 1);
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char(' ')) || line.startsWith(QLatin1Char('\t'))) {
            if (logical == 0)
                return QStringLiteral("line %1: a folded line with no line before it").arg(i + 1);
            continue;
        }
        ++logical;
        if (!property.match(line).hasMatch())
            return QStringLiteral("line %1: not a property line (broken folding?)").arg(i + 1);
        if (logical == 1) {
            sawBegin = line.compare(QLatin1String("BEGIN:VCALENDAR"), Qt::CaseInsensitive) == 0;
            if (!sawBegin)
                return QStringLiteral("line %1: the file does not begin with BEGIN:VCALENDAR").arg(i + 1);
        }
    }
    if (!sawBegin)
        return QStringLiteral("no calendar in the file");
    return QString();
}

} // namespace rupa::exchange
