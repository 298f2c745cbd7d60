/*
 * Works on CP932 (Shift_JIS) byte strings without splitting two-byte characters: searching,
 * replacing and cutting step over a lead byte and the byte after it as one unit, and fromCp932
 * decodes the whole string through iconv.
 */
#include "setup/cp932_text.h"

#include <cerrno>
#include <iconv.h>

namespace setup {

// The byte after a lead byte may take any value, a backslash 0x5C included, so it must not be read
// on its own.
bool isLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// Scanning starts at 0 every time so character boundaries are known; hits before from are passed
// over, and a trail byte is never matched.
qsizetype findSingleByte(const QByteArray& text, char c, qsizetype from) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i >= from && text[i] == c)
            return i;
        if (isLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size())
            ++i;
    }
    return -1;
}

QByteArray withSlashes(const QByteArray& text) {
    QByteArray out = text;
    // A backslash that is the second byte of a character stays as it is.
    for (qsizetype i = findSingleByte(out, '\\'); i >= 0; i = findSingleByte(out, '\\', i + 1))
        out[i] = '/';
    return out;
}

QByteArray cutBytes(const QByteArray& text, qsizetype maxBytes) {
    if (text.size() <= maxBytes)
        return text;
    qsizetype end = 0;
    for (qsizetype i = 0; i < maxBytes; ++i) {
        if (isLeadByte(static_cast<unsigned char>(text[i]))) {
            // A lead byte in the last allowed place is dropped rather than cut from its pair, e.g.
            // maxBytes 2 over A, lead, trail keeps only A.
            if (i + 1 >= maxBytes)
                break;
            ++i;
        }
        end = i + 1;
    }
    return text.left(end);
}

QString fromCp932(const QByteArray& text) {
    if (text.isEmpty())
        return QString();
    iconv_t cd = iconv_open("UTF-8", "CP932");
    // Without a CP932 converter the bytes are read as Latin-1.
    if (cd == reinterpret_cast<iconv_t>(-1))
        return QString::fromLatin1(text);
    QByteArray out;
    out.reserve(text.size() * 3);
    QByteArray in = text;
    char* inPtr = in.data();
    size_t inLeft = size_t(in.size());
    char buffer[1024];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, qsizetype(sizeof buffer - outLeft));
        // E2BIG only means the buffer is full; the loop goes round again with the rest of the
        // input.
        if (r == size_t(-1) && errno != E2BIG) {
            // A byte that starts no CP932 character: shown as a replacement mark.
            out.append("\xEF\xBF\xBD");
            ++inPtr;
            --inLeft;
        }
    }
    iconv_close(cd);
    return QString::fromUtf8(out);
}

} // namespace setup
