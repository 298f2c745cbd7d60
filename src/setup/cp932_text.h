#pragma once
// Text of the setup information file: CP932 bytes, searched with a scan that
// steps over double-byte characters, so that the trail byte of a pair (which
// may be 0x5C, the backslash) is never taken for a separator.
#include <QByteArray>
#include <QString>

namespace setup {

bool isLeadByte(unsigned char c);
// The position of c at or after from, stepping over double-byte pairs; -1 when absent.
qsizetype findSingleByte(const QByteArray& text, char c, qsizetype from = 0);
// Every single-byte backslash turned into "/" (a Windows path made a Linux one).
QByteArray withSlashes(const QByteArray& text);
// At most maxBytes bytes, never ending in the lead byte of a cut pair.
QByteArray cutBytes(const QByteArray& text, qsizetype maxBytes);
// CP932 to Unicode; a byte sequence that is not CP932 becomes U+FFFD.
QString fromCp932(const QByteArray& text);

} // namespace setup
