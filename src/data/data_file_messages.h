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

} // namespace rupa::messages
