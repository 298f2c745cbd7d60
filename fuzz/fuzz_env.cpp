/*
 * Shared fuzzer environment: programFolder creates a temporary program folder once per process and
 * points the settings backend and program globals at it, and resetFolders wipes it before each
 * input. splitParts and takeAnswers cut an input into files and scripted message-box answers;
 * snapshotFiles and firstDifference compare a folder before and after a run; fail stops the
 * process so libFuzzer keeps the input.
 */
#include "fuzz_env.h"

#include "app/globals.h"
#include "app/program_end.h"
#include "platform/settings_backend.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace rupa::fuzz {

const QByteArray kPartSeparator = QByteArrayLiteral("\n#--#\n");

const QString& programFolder() {
    // Function-local statics are built on the first call only; the temporary directory lives until
    // the process exits.
    static QTemporaryDir dir;
    static const QString folder = [] {
        const QString f = dir.path() + QStringLiteral("/prog/");
        QDir().mkpath(f + QStringLiteral("u/BackUp"));
        QDir().mkpath(f + QStringLiteral("grp"));
        platform::setSettingsBackend(
            std::make_shared<platform::SettingsBackend>(dir.path() + QStringLiteral("/s.reg")));
        gProgramFolder = f;
        gUserName = QStringLiteral("u");
        gIniPath = f + QStringLiteral("u/Rupa.ini");
        gAllDataIni = f + QStringLiteral("grp/alldata.ini");
        // EndProgram only records the request; make sure nothing else is attached to it.
        setProgramEndHandler({});
        return f;
    }();
    return folder;
}

QString userFolder() {
    return programFolder() + QStringLiteral("u/");
}

void resetFolders() {
    // Calling programFolder first makes sure the globals are set even when resetFolders is the
    // first call.
    const QString prog = programFolder();
    QDir(prog + QStringLiteral("u")).removeRecursively();
    QDir(prog + QStringLiteral("grp")).removeRecursively();
    QDir().mkpath(prog + QStringLiteral("u/BackUp"));
    QDir().mkpath(prog + QStringLiteral("grp"));
    gReadOnlyFiles = false;
    gSaving = 0;
    clearProgramEndRequest();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

QByteArray bytesOf(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

QList<QByteArray> splitParts(const QByteArray& input, int maxParts) {
    QList<QByteArray> parts;
    qsizetype from = 0;
    // Stopping one short of maxParts lets the final append take the rest: "a\n#--#\nb\n#--#\nc"
    // with maxParts 2 gives "a" and "b\n#--#\nc". The result always holds at least one part.
    while (parts.size() + 1 < maxParts) {
        const qsizetype at = input.indexOf(kPartSeparator, from);
        if (at < 0)
            break;
        parts << input.mid(from, at - from);
        from = at + kPartSeparator.size();
    }
    parts << input.mid(from);
    return parts;
}

QList<platform::MsgResult> takeAnswers(QByteArray& input) {
    using platform::MsgResult;
    // Each two-bit field indexes this table: 0 Yes, 1 No, 2 Cancel, 3 Ok.
    static constexpr MsgResult kinds[4] = {MsgResult::Yes, MsgResult::No, MsgResult::Cancel, MsgResult::Ok};
    QList<MsgResult> answers;
    const qsizetype used = std::min<qsizetype>(3, input.size());
    if (used == 3) {
        // Up to seven answers use 14 of the 16 bits. Bytes 02 06 00 give count 2 and bits 6: first
        // (6 & 3) = 2, Cancel, then (6 >> 2) & 3 = 1, No.
        const int count = uchar(input[0]) & 7;
        const unsigned bits = uchar(input[1]) | (unsigned(uchar(input[2])) << 8);
        for (int i = 0; i < count; ++i)
            answers << kinds[(bits >> (2 * i)) & 3];
    }
    // An input shorter than three bytes yields no answers but is still consumed.
    input.remove(0, used);
    return answers;
}

QMap<QString, QByteArray> snapshotFiles(const QString& folder) {
    QMap<QString, QByteArray> files;
    // Hidden and system files are included so any file written shows up in the comparison.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // An unreadable file still gets an entry, so it counts as present.
        files.insert(path, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>"));
    }
    return files;
}

QString firstDifference(const QMap<QString, QByteArray>& a, const QMap<QString, QByteArray>& b) {
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        // The first pass finds files changed or removed, the second files added; QMap order makes
        // the first in path order.
        if (!b.contains(it.key()) || b.value(it.key()) != it.value())
            return it.key();
    }
    for (auto it = b.cbegin(); it != b.cend(); ++it) {
        if (!a.contains(it.key()))
            return it.key();
    }
    return QString();
}

void fail(const char* what, const QString& detail) {
    std::fprintf(stderr, "fuzz check failed: %s %s\n", what, qPrintable(detail));
    // Flushing before the trap keeps the message from being lost when the process dies.
    std::fflush(stderr);
    __builtin_trap();
}

} // namespace rupa::fuzz
