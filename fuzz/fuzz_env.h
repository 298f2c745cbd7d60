#pragma once
// What every fuzzer shares: a private program folder with a user folder "u",
// a settings file of its own, scripted message-box answers taken from the
// input, and a way to cut one input into several files.
#include "platform/message_box.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace rupa::fuzz {

// Prepared once per process; returns the program folder (ends with "/").
// Sets gProgramFolder, gUserName ("u"), gIniPath and gAllDataIni.
const QString& programFolder();
// The user folder (ends with "/").
QString userFolder();
// Empties the user folder (keeping an empty BackUp folder) and the program
// folder's grp/, and clears the process-wide flags a previous input may have
// left (read-only mode, a save in progress, the end request), so every input starts alike.
void resetFolders();

void writeFile(const QString& path, const QByteArray& bytes);
QByteArray bytesOf(const uint8_t* data, size_t size);

// The line that separates the files of one input ("\n#--#\n").
extern const QByteArray kPartSeparator;
// The input cut at the separator into at most maxParts parts (the last part keeps any further separators).
QList<QByteArray> splitParts(const QByteArray& input, int maxParts);

// Reads answers for the message boxes from the front of the input: one count
// byte (low three bits) and then two bits per answer, Yes, No, Cancel or Ok,
// taken from the next two bytes. Consumes three bytes (fewer when the input is shorter).
QList<platform::MsgResult> takeAnswers(QByteArray& input);

// Every file below a folder with its bytes, for "nothing was written" checks.
QMap<QString, QByteArray> snapshotFiles(const QString& folder);
// The first file that differs between two snapshots (empty when none does).
QString firstDifference(const QMap<QString, QByteArray>& a, const QMap<QString, QByteArray>& b);

// Stops the run with a message naming the broken promise (libFuzzer then saves the input).
[[noreturn]] void fail(const char* what, const QString& detail = QString());

} // namespace rupa::fuzz
