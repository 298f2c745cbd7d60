/*
 * Carries the text layer of iCalendar both ways: escaping and unescaping of TEXT values, an
 * IcsWriter that encodes UTF-16 straight to UTF-8 and folds each finished line, and readIcsText,
 * which unfolds a file into IcsLine views of name, parameters and value. The writer fills out_ up
 * to used_; each raw put here follows a room call, and end folds and closes the line begun at
 * lineStart_. The lines readIcsText returns point into the source and unfolded buffers of the same
 * IcsText, and icsParameter and unescapeText then work on those views.
 */
#include "exchange/ics_format.h"

#include <array>
#include <cstring>

namespace rupa::exchange {

// A first pass counts what needs a backslash, so text with nothing to escape is returned as it is.
QString escapeText(const QString& text) {
    qsizetype extra = 0;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u';' || u == u',' || u == u'\r' || u == u'\n')
            ++extra;
    }
    if (extra == 0)
        return text;
    // Sized for one extra character per mark, but a CR LF pair counts two and becomes the single
    // "\n": "a\r\nb" gets room for 6 and fills 4, and the truncate below cuts it to what was
    // written.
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
            // A CR LF pair, a lone CR and a lone LF each become the one escape "\n".
            if (u == u'\r' && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
        } else {
            *to++ = QChar(u);
        }
    }
    out.truncate(to - out.constData());
    return out;
}

IcsWriter& IcsWriter::addText(QStringView text, bool escape) {
    const char16_t* s = text.utf16();
    const qsizetype n = text.size();
    // An ASCII unit takes at most two octets (an escape), a surrogate pair four for two units, and
    // any other unit two or three.
    room(3 * n); // at most three octets (or an escape's two) for each UTF-16 unit
    char* to = out_.data() + used_;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = s[i];
        if (u < 0x80) {
            if (escape && (u == u'\\' || u == u';' || u == u',')) {
                *to++ = '\\';
                *to++ = char(u);
            } else if (escape && (u == u'\r' || u == u'\n')) {
                *to++ = '\\';
                *to++ = 'n';
                if (u == u'\r' && i + 1 < n && s[i + 1] == u'\n')
                    ++i;
            } else {
                *to++ = char(u);
            }
        } else if (u < 0x800) {
            *to++ = char(0xC0 | (u >> 6));
            *to++ = char(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) {
            // A whole pair is one code point in four octets: U+1F600 gives F0 9F 98 80.
            const char32_t c = QChar::surrogateToUcs4(u, s[++i]);
            *to++ = char(0xF0 | (c >> 18));
            *to++ = char(0x80 | ((c >> 12) & 0x3F));
            *to++ = char(0x80 | ((c >> 6) & 0x3F));
            *to++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isSurrogate(u)) {
            *to++ = '?'; // half a pair says nothing; as the UTF-8 encoder writes it
        } else {
            *to++ = char(0xE0 | (u >> 12));
            *to++ = char(0x80 | ((u >> 6) & 0x3F));
            *to++ = char(0x80 | (u & 0x3F));
        }
    }
    used_ = to - out_.data();
    return *this;
}

IcsWriter& IcsWriter::addNumber(qint64 n) {
    char buf[24];
    char* end = buf + sizeof buf;
    char* p = end;
    const bool negative = n < 0;
    // Negated as unsigned so the least qint64 still works: its magnitude 9223372036854775808 fits
    // quint64 though not qint64.
    quint64 v = negative ? quint64(0) - quint64(n) : quint64(n);
    // The loop always writes at least one digit, so 0 gives "0"; 24 bytes hold all 19 digits and
    // the sign.
    do {
        *--p = char('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (negative)
        *--p = '-';
    return add(QByteArrayView(p, end - p));
}

// Folds before any character that would take a physical line past 75
// octets; a continuation line's blank counts, so it holds 74 more.
void IcsWriter::end() {
    const qsizetype n = used_ - lineStart_;
    if (n > 75) {
        // The line is copied aside because its folded form is written back over the same place in
        // out_.
        folding_.assign(out_.constData() + lineStart_, size_t(n));
        used_ = lineStart_;
        // Each fold adds CR LF and a blank; n / 74 + 1 bounds the folds, so a 200-octet line,
        // which folds twice, reserves 209 octets before the final CR LF.
        room(n + 3 * (n / 74 + 1));
        const char* p = folding_.data();
        qsizetype at = 0;
        qsizetype fits = 75;
        // A 160-octet line becomes pieces of 75, then 74 and 11, each after its blank.
        while (n - at > fits) {
            qsizetype cut = at + fits;
            // Stops at at + 1 so each physical line takes at least one octet and the loop always
            // moves on.
            while (cut > at + 1 && (uchar(p[cut]) & 0xC0) == 0x80)
                --cut; // never inside a character
            put(p + at, cut - at);
            put("\r\n ", 3);
            at = cut;
            fits = 74;
        }
        put(p + at, n - at);
    }
    room(2);
    put("\r\n", 2);
    lineStart_ = used_;
}

// Both build the text in a fresh writer so the line is folded and ended as the writer does it,
// then appended.
void appendContentLine(QByteArray& out, const QString& line) {
    IcsWriter w;
    w.addText(line, false).end();
    out += w.take();
}

void appendProperty(QByteArray& out, const char* name, const QString& value, bool escape) {
    IcsWriter w;
    w.property(name, value, escape);
    out += w.take();
}

namespace {

// Whether the bytes are well-formed UTF-8: no overlong forms, surrogates or
// code points past U+10FFFF.
bool validUtf8(const uchar* p, qsizetype n) {
    qsizetype i = 0;
    while (i < n) {
        // Plain ASCII eight bytes at a time: nearly every line is mostly that.
        while (i + 8 <= n) {
            quint64 word;
            std::memcpy(&word, p + i, 8);
            // Any octet with its high bit set ends the fast scan; the loop below then looks at
            // that octet on its own.
            if (word & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        if (i >= n)
            break;
        const uchar b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        // Three octets, the form of nearly every Japanese character, checked at once:
        // continuations, no overlong form (E0 A0..), no surrogate (ED ..9F).
        if ((b & 0xF0) == 0xE0 && i + 3 <= n) {
            const uchar c1 = p[i + 1], c2 = p[i + 2];
            if ((c1 & 0xC0) != 0x80 || (c2 & 0xC0) != 0x80 || (b == 0xE0 && c1 < 0xA0) ||
                (b == 0xED && c1 > 0x9F))
                return false;
            i += 3;
            continue;
        }
        int length;
        char32_t c;
        // C0 and C1 could only start overlong two-octet forms, and F5 and above code points past
        // U+10FFFF, so none is accepted as a lead.
        if (b >= 0xC2 && b <= 0xDF)
            length = 2, c = b & 0x1F;
        else if (b >= 0xE0 && b <= 0xEF)
            length = 3, c = b & 0x0F;
        else if (b >= 0xF0 && b <= 0xF4)
            length = 4, c = b & 0x07;
        else
            return false;
        if (i + length > n)
            return false;
        for (int k = 1; k < length; ++k) {
            const uchar cont = p[i + k];
            if ((cont & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (cont & 0x3F);
        }
        // The decoded value is checked for what the lead octet alone cannot rule out: F4 90 80 80
        // gives U+110000 and fails.
        if ((length == 3 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) ||
            (length == 4 && (c < 0x10000 || c > 0x10FFFF)))
            return false;
        i += length;
    }
    return true;
}

// Letters, digits and "-", by table: every line's name is scanned.
constexpr auto kNameBytes = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[size_t(c)] =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    return table;
}();

bool isNameByte(char c) {
    return kNameBytes[uchar(c)];
}

// Splits one unfolded line; false when it is not "NAME[;PARAMS]:VALUE".
bool splitLine(QByteArrayView line, IcsLine& into) {
    qsizetype n = 0;
    while (n < line.size() && isNameByte(line[n]))
        ++n;
    // Rejects an empty name, a line that is all name, and a name followed by anything but ";" or
    // ":".
    if (n == 0 || n == line.size() || (line[n] != ';' && line[n] != ':'))
        return false;
    into.at = line.data();
    into.nameSize = qint32(n);
    if (line[n] == ':') {
        // -1 marks no parameter part at all, unlike "NAME;:value", which gives an empty one.
        into.paramsSize = -1;
        into.valueSize = qint32(line.size() - n - 1);
        return true;
    }
    // Parameter values may hold ":" and ";" inside double quotes.
    bool quoted = false;
    for (qsizetype i = n + 1; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"')
            quoted = !quoted;
        else if (c == ':' && !quoted) {
            into.paramsSize = qint32(i - n - 1);
            into.valueSize = qint32(line.size() - i - 1);
            return true;
        }
    }
    // A line whose only colons are inside quotes has no value.
    return false;
}

} // namespace

IcsText readIcsText(const QByteArray& bytes) {
    IcsText text;
    const auto fail = [&](const QString& why) {
        // The partly filled text is dropped, so a failure carries only its error.
        text = IcsText();
        text.error = why;
        return std::move(text);
    };
    text.source = bytes;
    // A line written whole is used where it lies; only a folded one is
    // joined, into a buffer that is never larger than the file (so views into
    // it stay put).
    text.unfolded.resize(bytes.size());
    char* joined = text.unfolded.data();
    qsizetype used = 0;
    text.lines.reserve(size_t(bytes.size() / 16 + 4));
    const char* data = text.source.constData();
    const qsizetype size = bytes.size();
    // One physical line from at: its bytes without CR LF, and where the next one starts.
    const auto physical = [&](qsizetype at, qsizetype* next) {
        const void* nl = std::memchr(data + at, '\n', size_t(size - at));
        const qsizetype end = nl ? static_cast<const char*>(nl) - data : size;
        *next = end + 1;
        qsizetype stop = end;
        if (stop > at && data[stop - 1] == '\r')
            --stop;
        return QByteArrayView(data + at, stop - at);
    };
    // Whether the next line that is not blank continues this one.
    const auto continues = [&](qsizetype at) {
        while (at < size && (data[at] == '\n' || (data[at] == '\r' && at + 1 < size && data[at + 1] == '\n')))
            at += data[at] == '\n' ? 1 : 2;
        return at < size && (data[at] == ' ' || data[at] == '\t');
    };
    // A UTF-8 byte order mark is passed over.
    qsizetype at = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    int lineNo = 0;
    while (at < size) {
        QByteArrayView line = physical(at, &at);
        ++lineNo;
        // Blank lines are skipped but still counted for the messages.
        if (line.isEmpty())
            continue;
        if (line[0] == ' ' || line[0] == '\t')
            return fail(QStringLiteral("line %1: a folded line with no line before it").arg(lineNo));
        const int startNo = lineNo;
        // Only a folded line is copied; a line written whole stays a view into source.
        if (continues(at)) {
            char* begin = joined + used;
            std::memcpy(begin, line.data(), size_t(line.size()));
            used += line.size();
            // Blank lines between a line and its continuation are passed over.
            while (continues(at)) {
                const QByteArrayView more = physical(at, &at);
                ++lineNo;
                if (more.isEmpty())
                    continue;
                // The continuation's leading blank is dropped and the rest appended.
                std::memcpy(joined + used, more.data() + 1, size_t(more.size() - 1));
                used += more.size() - 1;
            }
            line = QByteArrayView(begin, joined + used - begin);
        }
        // Checked once unfolded: a writer may have folded inside a character.
        if (!validUtf8(reinterpret_cast<const uchar*>(line.data()), line.size()))
            return fail(QStringLiteral("line %1: not valid UTF-8").arg(startNo));
        IcsLine content;
        content.lineNo = startNo;
        if (!splitLine(line, content))
            return fail(QStringLiteral("line %1: not a property line (broken folding?)").arg(startNo));
        // The first line must be BEGIN:VCALENDAR with no parameters.
        if (text.lines.empty() && !(icsNameIs(content.name(), "BEGIN") &&
                                    icsNameIs(content.value(), "VCALENDAR") && content.paramsSize < 0))
            return fail(QStringLiteral("line %1: the file does not begin with BEGIN:VCALENDAR").arg(startNo));
        text.lines.push_back(content);
    }
    if (text.lines.empty())
        return fail(QStringLiteral("no calendar in the file"));
    return text;
}

QString checkIcsText(const QByteArray& bytes) {
    return readIcsText(bytes).error;
}

// Returns the first parameter with the given name, its surrounding quotes removed; nullopt when
// there is none.
std::optional<QByteArrayView> icsParameter(QByteArrayView params, QByteArrayView upperName) {
    qsizetype at = 0;
    while (at < params.size()) {
        // One "NAME=VALUE" up to the next ";" outside quotes.
        qsizetype end = at;
        bool quoted = false;
        while (end < params.size() && (quoted || params[end] != ';')) {
            if (params[end] == '"')
                quoted = !quoted;
            ++end;
        }
        const QByteArrayView one = params.sliced(at, end - at);
        const qsizetype eq = one.indexOf('=');
        // eq > 0 passes over a part with no name before "=".
        if (eq > 0 && icsNameIs(one.first(eq), upperName)) {
            QByteArrayView value = one.sliced(eq + 1);
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.sliced(1, value.size() - 2);
            return value;
        }
        // Past the ";" to the next parameter.
        at = end + 1;
    }
    return std::nullopt;
}

QString icsShown(QByteArrayView text) {
    return QString::fromUtf8(text.first(std::min<qsizetype>(text.size(), 40)));
}

// Each run up to the next backslash is copied whole; "\n" or "\N" becomes LF, and "\\", "\;" and
// "\," become the mark itself.
void appendUnescaped(QByteArray& out, QByteArrayView value) {
    for (qsizetype i = 0; i < value.size(); ++i) {
        const qsizetype slash = value.indexOf('\\', i);
        if (slash < 0) {
            out.append(value.sliced(i));
            return;
        }
        out.append(value.sliced(i, slash - i));
        i = slash;
        const char next = slash + 1 < value.size() ? value[slash + 1] : '\0';
        if (next == 'n' || next == 'N') {
            out.append('\n');
            ++i;
        } else if (next == '\\' || next == ';' || next == ',') {
            out.append(next);
            ++i;
        } else {
            out.append('\\');
        }
    }
}

// Text without a backslash is decoded directly, with no copy made to unescape it.
QString unescapeText(QByteArrayView value) {
    if (!value.contains('\\'))
        return QString::fromUtf8(value);
    QByteArray plain;
    plain.reserve(value.size());
    appendUnescaped(plain, value);
    return QString::fromUtf8(plain);
}

} // namespace rupa::exchange
