#pragma once
// The one reader/writer of the program's text files: CP932 ("windows-31j")
// on disk, Unicode in memory, CR LF line ends, exact bytes both ways.
#include "platform/file_io.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace rupa {

QString decodeCp932(QByteArrayView bytes, bool* hadInvalidBytes = nullptr);
// The same, in a string of exactly the decoded length (for texts that are kept).
QString decodeCp932Exact(QByteArrayView bytes, bool* hadInvalidBytes = nullptr);
QByteArray encodeCp932(const QString& text);
// Appends the CP932 bytes of text to out (no intermediate string).
void appendCp932(QByteArray& out, QStringView text);
// Writes text's CP932 bytes at p (room for two bytes a character) and returns
// the end; nullptr when a character needs the converter (use appendCp932).
char* encodeCp932Direct(QStringView text, char* p);

// Lines joined by CR LF; every line (including the last) ends with CR LF.
QByteArray joinLinesCrLf(const QStringList& lines);
// Splits at CR LF; a lone LF or CR also ends a line so that files edited
// elsewhere still read. A final line end does not make an extra empty line.
QStringList splitLines(const QString& text);

enum class FileError {
    None,
    NotFound,
    AccessDenied,
    IsDirectory,
    NotRegular,
    TooLarge,
    ReadFailed,
    WriteFailed
};

struct TextReadResult {
    FileError error = FileError::None;
    QString text;
    QByteArray bytes; // the file as it lies on disk, for keeping a damaged file's copy
    bool invalidBytes = false;
    QString errorText; // the system's description, for messages
    bool ok() const { return error == FileError::None; }
};

// Reads a regular file of at most maxBytes bytes (a named pipe, a device or a
// larger file is refused before it is read).
TextReadResult readTextFile(const QString& path, qint64 maxBytes = platform::kNoSizeLimit);
// Lines of a text file; empty when it cannot be read.
QStringList readTextLines(const QString& path, FileError* error = nullptr);

// Writes the whole text atomically: a temporary file in the same folder,
// flushed to disk, then renamed over the target.
bool writeTextFile(const QString& path, const QString& text, QString* errorText = nullptr);
bool writeTextLines(const QString& path, const QStringList& lines, QString* errorText = nullptr);
bool writeBytesAtomically(const QString& path, const QByteArray& bytes, QString* errorText = nullptr);

} // namespace rupa
