#pragma once
// The sentences the data-file operations show, composed from their parts.
#include "app/text_file.h"
#include "platform/file_lock.h"

#include <QString>

namespace rupa::messages {

// The error numbers the messages quote for a kind of file failure.
int errorNumber(FileError error);
QString brokenFile(const QString& symbolAndPath);
QString restoreFailed(const QString& symbolAndPath);
QString cannotRead(const QString& path);
QString newerVersion();
QString lockFailure(platform::FileLock::Result result, const QString& path, const QString& filename,
                    const QString& description);
QString writeFailed(const QString& filename, const QString& description);
// A damaged file that cannot be mended where it lies: its readable records are used, never written.
QString damagedReadOnly(const QString& symbolAndPath, const QString& cause);
// Characters that did not decode: where the first one is, and where the original bytes were kept.
QString badCharacters(const QString& path, int line, const QString& keptAt);
// A backup generation was copied over the damaged file, whose bytes were kept first.
QString restoredFrom(int generation, const QString& keptAt);
// SaveData refused for a file that is used read-only.
QString readOnlySave(const QString& symbolName, const QString& cause);

} // namespace rupa::messages
