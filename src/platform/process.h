#pragma once
// Starting other programs. A command line is split into the program and its
// arguments (double quotes group words) and started directly, never through a
// shell, detached, without input or output, with a small environment of the
// desktop's own variables: nothing else this program holds reaches it.
// "Start X" (the form the time action dialog writes for a file, an address
// or a mail) opens X with the desktop's opener.
// The default service starts nothing and records what it was asked.
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace rupa::platform {

struct ProgramCall {
    QString program;
    QStringList arguments;
    friend bool operator==(const ProgramCall&, const ProgramCall&) = default;
};

// The call a command line stands for; nullopt for an empty line.
std::optional<ProgramCall> splitCommandLine(const QString& commandLine);

// The variables a started program may see: the desktop session's (display,
// bus, locale, home, path), copied from the environment; nothing else.
QStringList trimmedEnvironment(const QStringList& environment);

class ProcessService {
public:
    virtual ~ProcessService() = default;
    // Starts the call in workingFolder; false when it could not be started.
    virtual bool start(const ProgramCall& call, const QString& workingFolder) = 0;
};

class RecordingProcessService final : public ProcessService {
public:
    bool start(const ProgramCall& call, const QString& workingFolder) override;
    std::vector<ProgramCall> started;
    bool result = true;
};

// QProcess::startDetached with the trimmed environment.
class DetachedProcessService final : public ProcessService {
public:
    bool start(const ProgramCall& call, const QString& workingFolder) override;
};

ProcessService& process();
std::shared_ptr<ProcessService> setProcess(std::shared_ptr<ProcessService> service);

// Splits and starts a command line; false when it is empty or did not start.
bool runCommandLine(const QString& commandLine, const QString& workingFolder);

} // namespace rupa::platform
