/*
 * Converts between CP932 bytes and QString, and reads and writes whole text files in that
 * encoding. Decoding goes byte by byte through the cp932 tables. Encoding uses the kEncode table
 * and falls back to Qt's windows-31j encoder only for characters the table cannot map.
 * readTextFile turns a platform read error into a FileError and keeps both the raw bytes and the
 * decoded text. Every write ends in writeBytesAtomically, which refuses while gReadOnlyFiles is
 * set and otherwise replaces the file through the platform layer.
 */
#include "app/text_file.h"

#include "app/cp932_tables.h"

#include "app/globals.h"
#include "platform/file_io.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

namespace rupa {

using platform::FileIoResult;

namespace {
constexpr const char* kCodePage = "windows-31j";
}

namespace {

// Decodes into out (room for bytes.size() characters); returns the characters written.
qsizetype decodeCp932Into(QByteArrayView bytes, char16_t* out, bool* hadInvalidBytes) {
    // Each byte or byte pair yields exactly one UTF-16 unit, so bytes.size() characters of room is
    // always enough.
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    bool invalid = false;
    qsizetype o = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char b = in[i];
        if (b < 0x80) {
            out[o++] = b;
            continue;
        }
        char16_t c = cp932::kSingle[b];
        if (cp932::isLead(b)) {
            // A lead byte at the very end gives U+FFFD. Otherwise the pair table is indexed by
            // lead*256+trail.
            c = i + 1 < n ? cp932::kPair[size_t(b * 256 + in[i + 1])] : u'\uFFFD';
            if (c != u'\uFFFD')
                ++i; // a bad trail byte is read again on its own
        }
        // Any U+FFFD, whether from either table or from a cut-off pair, marks the input as having
        // invalid bytes.
        invalid = invalid || c == u'\uFFFD';
        out[o++] = c;
    }
    if (hadInvalidBytes)
        *hadInvalidBytes = invalid;
    return o;
}

} // namespace

QString decodeCp932(QByteArrayView bytes, bool* hadInvalidBytes) {
    // The string is allocated at the byte count and cut to the characters written, so no second
    // buffer is needed.
    QString text(bytes.size(), Qt::Uninitialized);
    text.truncate(decodeCp932Into(bytes, reinterpret_cast<char16_t*>(text.data()), hadInvalidBytes));
    return text;
}

QString decodeCp932Exact(QByteArrayView bytes, bool* hadInvalidBytes) {
    if (bytes.isEmpty()) {
        if (hadInvalidBytes)
            *hadInvalidBytes = false;
        return QString();
    }
    // Plain ASCII (date codes, numbers, most marks) widens without the table.
    if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; })) {
        if (hadInvalidBytes)
            *hadInvalidBytes = false;
        return QString::fromLatin1(bytes.data(), bytes.size());
    }
    // Input of up to 512 bytes decodes into a stack buffer and longer input into a heap vector.
    // The QString copies the result either way.
    char16_t local[512];
    std::vector<char16_t> large;
    char16_t* out = local;
    if (bytes.size() > qsizetype(std::size(local))) {
        large.resize(size_t(bytes.size()));
        out = large.data();
    }
    const qsizetype n = decodeCp932Into(bytes, out, hadInvalidBytes);
    return QString(reinterpret_cast<const QChar*>(out), n);
}

void appendCp932(QByteArray& out, QStringView text) {
    const qsizetype start = out.size();
    out.resize(start + text.size() * 2); // at most two bytes a character on the table's path
    char* p = out.data() + start;
    const char16_t* in = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i];
        // kEncode is indexed by the UTF-16 unit. A code of 0x100 or above is written as two bytes,
        // high byte first, and a smaller code as one byte.
        const unsigned short code = cp932::kEncode[c];
        if (code == cp932::kNoCode) {
            // Unmappable characters and surrogate pairs: the converter's own substitution.
            const bool pairOfSurrogates =
                QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(in[i + 1]);
            // The fallback's output can be longer than two bytes. So the buffer is regrown to what
            // is written plus two bytes for each character still to come, and p is taken again
            // because resize may move the data.
            const QByteArray other = QStringEncoder(kCodePage).encode(text.mid(i, pairOfSurrogates ? 2 : 1));
            i += pairOfSurrogates ? 1 : 0;
            const qsizetype done = p - out.data();
            out.resize(done + other.size() + (n - i - 1) * 2);
            p = out.data() + done;
            std::memcpy(p, other.constData(), size_t(other.size()));
            p += other.size();
            continue;
        }
        if (code >= 0x100)
            *p++ = char(code >> 8);
        *p++ = char(code & 0xFF);
    }
    // The buffer was sized for the worst case, so it is cut to the bytes actually written.
    out.truncate(p - out.data());
}

// Writes straight into p with no fallback, so the caller must provide two bytes of room per
// character. It returns nullptr at the first unmappable character, with the earlier ones already
// written, and otherwise the end of the output.
char* encodeCp932Direct(QStringView text, char* p) {
    const char16_t* in = text.utf16();
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        const unsigned short code = cp932::kEncode[in[i]];
        if (code == cp932::kNoCode)
            return nullptr;
        if (code >= 0x100)
            *p++ = char(code >> 8);
        *p++ = char(code & 0xFF);
    }
    return p;
}

QByteArray encodeCp932(const QString& text) {
    QByteArray out;
    appendCp932(out, text);
    return out;
}

// Every line, the last one included, ends in CR LF: {"a","b"} gives "a\r\nb\r\n".
QByteArray joinLinesCrLf(const QStringList& lines) {
    QString text;
    for (const QString& line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return encodeCp932(text);
}

// CR LF counts as one break, and a lone CR or LF as one each, so "a\r\n\nb" gives "a", "", "b". A
// final break adds no empty line, and empty text gives no lines.
QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

TextReadResult readTextFile(const QString& path, qint64 maxBytes) {
    TextReadResult result;
    QByteArray bytes;
    const FileIoResult read = platform::readFileBytes(path, &bytes, maxBytes);
    if (!read.ok()) {
        // errno values from the platform read are sorted into FileError, and any value not listed
        // becomes ReadFailed. The platform's own description is kept for display.
        result.error = read.error == ENOENT                          ? FileError::NotFound
                       : read.error == EISDIR                        ? FileError::IsDirectory
                       : read.error == EACCES || read.error == EPERM ? FileError::AccessDenied
                       : platform::isNotRegularFile(read.error)      ? FileError::NotRegular
                       : read.error == EFBIG                         ? FileError::TooLarge
                                                                     : FileError::ReadFailed;
        result.errorText = read.description;
        return result;
    }
    // The raw bytes are kept beside the text, so a caller can still see what the file held where
    // decoding produced U+FFFD.
    result.bytes = bytes;
    result.text = decodeCp932(bytes, &result.invalidBytes);
    return result;
}

QStringList readTextLines(const QString& path, FileError* error) {
    const TextReadResult r = readTextFile(path);
    if (error)
        *error = r.error;
    // A failed read gives no lines, with the reason put in *error when asked for. An empty file
    // also gives no lines.
    return r.ok() ? splitLines(r.text) : QStringList{};
}

bool writeBytesAtomically(const QString& path, const QByteArray& bytes, QString* errorText) {
    // In read-only mode nothing is written, and the caller gets a fixed message instead.
    if (gReadOnlyFiles) {
        if (errorText)
            *errorText = QStringLiteral("読み取り専用で動作しています。");
        return false;
    }
    const FileIoResult written = platform::replaceFileBytes(path, bytes);
    if (!written.ok() && errorText)
        *errorText = written.description;
    return written.ok();
}

bool writeTextFile(const QString& path, const QString& text, QString* errorText) {
    return writeBytesAtomically(path, encodeCp932(text), errorText);
}

bool writeTextLines(const QString& path, const QStringList& lines, QString* errorText) {
    return writeBytesAtomically(path, joinLinesCrLf(lines), errorText);
}

} // namespace rupa
