/*
 * Turns a command line into a program call and starts it through a replaceable process service.
 * runCommandLine splits the line with splitCommandLine and hands the call to whatever service
 * process() returns from the slot, whose second type is the recording service. setProcess installs
 * another, such as the detached one. The detached service keeps only the environment names
 * keptVariable allows and sends all three standard streams to the null device.
 */
#include "platform/process.h"

#include "platform/service_slot.h"

#include <QProcess>
#include <QProcessEnvironment>

namespace rupa::platform {

namespace {

// Names match exactly and case-sensitively, and every locale name beginning with LC_ passes too:
// LC_ALL and LC_TIME are kept, while lc_all and PATHX are not.
bool keptVariable(const QString& name) {
    static const QStringList exact = {
        QStringLiteral("PATH"),
        QStringLiteral("HOME"),
        QStringLiteral("USER"),
        QStringLiteral("LOGNAME"),
        QStringLiteral("LANG"),
        QStringLiteral("LANGUAGE"),
        QStringLiteral("DISPLAY"),
        QStringLiteral("WAYLAND_DISPLAY"),
        QStringLiteral("XAUTHORITY"),
        QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
        QStringLiteral("TZ"),
        QStringLiteral("SHELL"),
        QStringLiteral("XDG_RUNTIME_DIR"),
        QStringLiteral("XDG_SESSION_TYPE"),
        QStringLiteral("XDG_CURRENT_DESKTOP"),
        QStringLiteral("XDG_DATA_DIRS"),
        QStringLiteral("XDG_CONFIG_DIRS"),
        QStringLiteral("XDG_DATA_HOME"),
        QStringLiteral("XDG_CONFIG_HOME"),
        QStringLiteral("XDG_CACHE_HOME"),
    };
    return exact.contains(name) || name.startsWith(QLatin1String("LC_"));
}

} // namespace

std::optional<ProgramCall> splitCommandLine(const QString& commandLine) {
    QStringList words = QProcess::splitCommand(commandLine);
    // An empty line, or one whose first word is an empty quoted string, names no program.
    if (words.isEmpty() || words.first().isEmpty())
        return std::nullopt;
    ProgramCall call;
    // The start keyword matches in any case. Only the word after it is kept, so "start a b" opens
    // a and drops b.
    if (words.first().compare(QLatin1String("start"), Qt::CaseInsensitive) == 0) {
        // "Start X" opens X as the desktop would open it.
        words.removeFirst();
        if (words.isEmpty())
            return std::nullopt;
        call.program = QStringLiteral("xdg-open");
        call.arguments = {words.first()};
        return call;
    }
    call.program = words.takeFirst();
    call.arguments = words;
    return call;
}

QStringList trimmedEnvironment(const QStringList& environment) {
    QStringList kept;
    for (const QString& entry : environment) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        // eq > 0 drops entries with no '=' (indexOf gives -1) and entries that begin with '=',
        // which have no name.
        if (eq > 0 && keptVariable(entry.left(eq)))
            kept << entry;
    }
    return kept;
}

bool RecordingProcessService::start(const ProgramCall& call, const QString& workingFolder) {
    Q_UNUSED(workingFolder);
    // The call is recorded and the preset result is returned; the folder is ignored.
    started.push_back(call);
    return result;
}

bool DetachedProcessService::start(const ProgramCall& call, const QString& workingFolder) {
    QProcess p;
    p.setProgram(call.program);
    p.setArguments(call.arguments);
    p.setWorkingDirectory(workingFolder);
    // Only the kept names of this process's environment reach the child.
    p.setEnvironment(trimmedEnvironment(QProcess::systemEnvironment()));
    p.setStandardInputFile(QProcess::nullDevice());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    // The child outlives p, which is destroyed on return; only whether the start succeeded is
    // reported.
    return p.startDetached();
}

using ProcessSlot = ServiceSlot<ProcessService, RecordingProcessService>;

ProcessService& process() {
    return ProcessSlot::get();
}

std::shared_ptr<ProcessService> setProcess(std::shared_ptr<ProcessService> service) {
    return ProcessSlot::set(std::move(service));
}

bool runCommandLine(const QString& commandLine, const QString& workingFolder) {
    const std::optional<ProgramCall> call = splitCommandLine(commandLine);
    // A line that splits to nothing returns false without reaching the service.
    return call && process().start(*call, workingFolder);
}

} // namespace rupa::platform
