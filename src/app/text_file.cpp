#include "app/text_file.h"

#include "platform/file_io.h"
#include "app/globals.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <array>
#include <cerrno>
#include <vector>

namespace rupa {

using platform::FileIoResult;

namespace {
constexpr const char* kCodePage = "windows-31j";
}

namespace {

// The code page as two lookup tables, taken once from the system converter:
// decoding a whole data file through them is several times faster than
// converting it in one call, and gives the same characters.
struct Cp932Tables {
    std::array<char16_t, 256> single{};
    std::array<bool, 256> lead{};
    std::vector<char16_t> pair = std::vector<char16_t>(256 * 256, u'\uFFFD');

    // Every byte and every lead/trail pair is decoded in one call, each
    // followed by a line feed: no trail byte is a line feed, so the segments
    // between them stay aligned even where a sequence is invalid.
    Cp932Tables() {
        QByteArray probe;
        std::vector<int> codes;
        for (int b = 0; b < 256; ++b) {
            lead[b] = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
            if (!lead[b] && b != '\n') {
                probe.append(char(b)).append('\n');
                codes.push_back(b);
            }
        }
        for (int l = 0x81; l <= 0xFC; ++l) {
            for (int t = 0x40; lead[l] && t <= 0xFC; ++t) {
                probe.append(char(l)).append(char(t)).append('\n');
                codes.push_back(l * 256 + t);
            }
        }
        single['\n'] = u'\n';
        QStringDecoder decoder(kCodePage);
        const QString all = decoder.decode(probe);
        const QStringList decoded = all.split(QLatin1Char(0x0A));
        for (size_t i = 0; i < codes.size() && i < size_t(decoded.size()); ++i) {
            const QString& s = decoded[qsizetype(i)];
            const bool valid = s.size() == 1 && s[0] != QChar(0xFFFD) && s[0] != QChar(0x1A);
            const char16_t c = valid ? s[0].unicode() : u'\uFFFD';
            if (codes[i] < 256)
                single[size_t(codes[i])] = c;
            else
                pair[size_t(codes[i])] = c;
        }
    }
};

const Cp932Tables& cp932Tables() {
    static const Cp932Tables tables;
    return tables;
}

} // namespace

QString decodeCp932(const QByteArray& bytes, bool* hadInvalidBytes) {
    const Cp932Tables& t = cp932Tables();
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    bool invalid = false;
    qsizetype o = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char b = in[i];
        if (b < 0x80) {
            out[o++] = b;
            continue;
        }
        char16_t c = t.single[b];
        if (t.lead[b]) {
            c = i + 1 < n ? t.pair[size_t(b * 256 + in[i + 1])] : u'\uFFFD';
            if (c != u'\uFFFD')
                ++i; // a bad trail byte is read again on its own
        }
        invalid = invalid || c == u'\uFFFD';
        out[o++] = c;
    }
    text.truncate(o);
    if (hadInvalidBytes)
        *hadInvalidBytes = invalid;
    return text;
}

QByteArray encodeCp932(const QString& text) {
    // The system converter swaps a few control codes (0x1A, 0x1C, 0x7F) as
    // an old IBM table did; the code page itself keeps all of ASCII as it is.
    const auto swapped = [](QChar c) { return c == QChar(0x1A) || c == QChar(0x1C) || c == QChar(0x7F); };
    if (std::none_of(text.begin(), text.end(), swapped))
        return QStringEncoder(kCodePage).encode(text);
    QByteArray out;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !swapped(text[i]))
            continue;
        out += QStringEncoder(kCodePage).encode(QStringView(text).mid(start, i - start));
        if (i < text.size())
            out += char(text[i].unicode());
        start = i + 1;
    }
    return out;
}

QByteArray joinLinesCrLf(const QStringList& lines) {
    QString text;
    for (const QString& line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    return encodeCp932(text);
}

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

TextReadResult readTextFile(const QString& path) {
    TextReadResult result;
    QByteArray bytes;
    const FileIoResult read = platform::readFileBytes(path, &bytes);
    if (!read.ok()) {
        result.error = read.error == ENOENT                         ? FileError::NotFound
                       : read.error == EISDIR                       ? FileError::IsDirectory
                       : read.error == EACCES || read.error == EPERM ? FileError::AccessDenied
                                                                    : FileError::ReadFailed;
        result.errorText = read.description;
        return result;
    }
    result.bytes = bytes;
    result.text = decodeCp932(bytes, &result.invalidBytes);
    return result;
}

QStringList readTextLines(const QString& path, FileError* error) {
    const TextReadResult r = readTextFile(path);
    if (error)
        *error = r.error;
    return r.ok() ? splitLines(r.text) : QStringList{};
}

bool writeBytesAtomically(const QString& path, const QByteArray& bytes, QString* errorText) {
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
