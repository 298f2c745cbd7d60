// rupa-cli export-ics and import-ics: schedules to and from iCalendar files.
// import-ics is one of the two commands that write: through the data file's
// checked save, after a backup generation of the file it changes.
#include "app/globals.h"
#include "app/paths.h"
#include "cli/cli_commands.h"
#include "cli/cli_data.h"
#include "data/data_set.h"
#include "data/holidays.h"
#include "exchange/ics_export.h"
#include "exchange/ics_import.h"
#include "platform/clock.h"
#include "platform/file_io.h"
#include "platform/file_lock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>

namespace rupa::cli {

namespace {

// How long another process's save is waited for, as a save waits.
constexpr int kLockWaitMs = 3000;
constexpr auto kBeingSaved = "the data file is being saved; try again";

// Options of the form --name VALUE, each at most once; the rest positional.
struct Options {
    QMap<QString, QString> named;
    QStringList positional;
};

std::optional<Options> readOptions(Context& c, const QString& command, const QStringList& allowed) {
    Options o;
    for (qsizetype i = 0; i < c.args.size(); ++i) {
        const QString& a = c.args[i];
        if (!a.startsWith(QLatin1String("--"))) {
            o.positional << a;
            continue;
        }
        if (!allowed.contains(a)) {
            badArgument(c, command, shownArgument(a) + QStringLiteral(": unknown option"));
            return std::nullopt;
        }
        if (i + 1 >= c.args.size() || o.named.contains(a)) {
            badArgument(c, command,
                        a + (o.named.contains(a) ? QStringLiteral(": given twice")
                                                 : QStringLiteral(": needs a value")));
            return std::nullopt;
        }
        o.named.insert(a, c.args[++i]);
    }
    return o;
}

// The schedule file of a data type name, the name matched exactly.
DATACLASS* scheduleFile(const QString& name) {
    for (const auto& file : gSchedules.colAllData) {
        if (file->SymbolName == name)
            return file.get();
    }
    return nullptr;
}

// The records of an iCalendar file, or nullopt (with the exit code) when the
// file cannot be read or is refused; the reason is told on standard error.
std::optional<exchange::IcsImportResult> planFile(Context& c, const QString& command, const QString& path,
                                                  const exchange::IcsHorizon& horizon, int* exitCode) {
    *exitCode = 1;
    const QFileInfo info(path);
    if (!info.isFile()) {
        *exitCode = badArgument(c, command, shownArgument(path) + QStringLiteral(": no such file"));
        return std::nullopt;
    }
    if (info.size() > exchange::kMaxIcsBytes) {
        *c.err << command << ": " << shownArgument(path) << ": the file is larger than "
               << exchange::kMaxIcsBytes / (1024 * 1024) << " MB; nothing was written\n";
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *c.err << command << ": " << shownArgument(path) << ": " << file.errorString() << '\n';
        return std::nullopt;
    }
    exchange::IcsImportResult plan = exchange::planIcsImport(file.read(exchange::kMaxIcsBytes + 1), horizon);
    if (!plan.ok()) {
        *c.err << command << ": " << shownArgument(path) << ": " << plan.error << "; nothing was written\n";
        return std::nullopt;
    }
    return plan;
}

} // namespace

int exportIcs(Context& c) {
    const QString command = QStringLiteral("export-ics");
    const auto o = readOptions(c, command,
                               {QStringLiteral("--from"), QStringLiteral("--to"), QStringLiteral("--type"),
                                QStringLiteral("--file")});
    if (!o)
        return 2;
    if (!o->positional.isEmpty())
        return badArgument(c, command, shownArgument(o->positional.first()) + QStringLiteral(": unexpected"));
    exchange::IcsHorizon horizon = exchange::defaultHorizon(platform::clock().today());
    for (const auto& [option, into] : {std::pair{QStringLiteral("--from"), &horizon.from},
                                       std::pair{QStringLiteral("--to"), &horizon.to}}) {
        if (!o->named.contains(option))
            continue;
        const auto day = parseDay(c, command, o->named.value(option));
        if (!day)
            return 2;
        *into = *day;
    }
    if (horizon.from > horizon.to)
        return badArgument(c, command, QStringLiteral("--from is after --to"));
    if (!loadDataSets(c))
        return 1;

    exchange::IcsExportInput in;
    in.horizon = horizon;
    in.stamp = platform::clock().now();
    in.dayOccurrences = [](const QDate& d) { return gSchedules.GetAllYotei(d); };
    if (o->named.contains(QStringLiteral("--type"))) {
        const QString name = o->named.value(QStringLiteral("--type"));
        DATACLASS* file = scheduleFile(name);
        if (!file)
            return badArgument(c, command,
                               shownArgument(name) + QStringLiteral(": no such schedule data type"));
        in.files.push_back(file);
        in.calendarName = name;
    } else {
        // The national holidays go out only on their own (--type), as a calendar apart.
        for (const auto& file : gSchedules.colAllData) {
            if (file->SymbolName != kHolidayDataName)
                in.files.push_back(file.get());
        }
    }
    const exchange::IcsExport out = exchange::exportIcs(in);
    if (o->named.contains(QStringLiteral("--file"))) {
        const QString path = o->named.value(QStringLiteral("--file"));
        const platform::FileIoResult written =
            platform::replaceFileBytes(QFileInfo(path).absoluteFilePath(), out.bytes);
        if (!written.ok()) {
            *c.err << command << ": " << shownArgument(path) << ": " << written.description << '\n';
            return 1;
        }
    } else {
        *c.out << QString::fromUtf8(out.bytes);
    }
    *c.err << out.events << " events written";
    if (out.spelledOut > 0)
        *c.err << " (" << out.spelledOut << " as their days from " << horizon.from.toString(Qt::ISODate)
               << " to " << horizon.to.toString(Qt::ISODate)
               << ": moved off red days, or a code no rule can say)";
    *c.err << '\n';
    return 0;
}

int importIcs(Context& c) {
    const QString command = QStringLiteral("import-ics");
    const auto o = readOptions(c, command, {QStringLiteral("--into")});
    if (!o)
        return 2;
    if (o->positional.size() != 1 || !o->named.contains(QStringLiteral("--into"))) {
        *c.err << "usage: rupa-cli import-ics FILE --into TYPE-NAME\n";
        return 2;
    }
    const QString path = o->positional.first();
    const QString into = o->named.value(QStringLiteral("--into"));

    // Everything is checked and every record built before anything is written.
    const exchange::IcsHorizon horizon = exchange::defaultHorizon(platform::clock().today());
    int refused = 0;
    std::optional<exchange::IcsImportResult> planned = planFile(c, command, path, horizon, &refused);
    if (!planned)
        return refused;
    exchange::IcsImportResult& plan = *planned;

    // Read as every command reads (nothing else is created or repaired on the
    // way); only the one file this command changes is written, below.
    if (!loadDataSets(c))
        return 1;
    gReadOnlyFiles = false;
    DATACLASS* target = scheduleFile(into);
    if (!target)
        return badArgument(c, command, shownArgument(into) + QStringLiteral(": no such schedule data type"));
    // A file that is missing starts empty; one that is there must have been read whole.
    const bool missing = !QFileInfo::exists(resolvePath(target->filePath()));
    if (!target->readOnlyReason().isEmpty() || (!missing && !target->loadedCleanly())) {
        *c.err << command << ": " << target->SymbolName
               << ": the data file did not load cleanly; nothing was written\n";
        return 1;
    }
    const auto tell = [&] {
        *c.out << plan.plan.records.size() << " records filed into " << target->SymbolName << '\n';
        for (const auto& s : plan.plan.spelledOut) {
            *c.out << "\"" << oneLine(s.summary) << "\": " << s.days << " days from "
                   << horizon.from.toString(Qt::ISODate) << " to " << horizon.to.toString(Qt::ISODate)
                   << " filed one by one (" << s.reason << " cannot be kept as a rule)\n";
        }
        if (plan.plan.commandsDropped > 0)
            *c.out << plan.plan.commandsDropped
                   << " alarms asked to run a command line: they show the alarm window instead\n";
    };
    if (plan.plan.records.empty()) {
        tell(); // nothing to file: the data file is left as it is
        return 0;
    }
    // Another process saving this file holds its lock: it is refused before a
    // backup generation is made of a file about to change under it. (Any
    // other trouble with the lock the save itself reports.)
    const QFileInfo data(resolvePath(target->filePath()));
    if (platform::FileLock probe(data.absoluteFilePath());
        probe.lockWithin(kLockWaitMs) == platform::FileLock::Result::Busy) {
        *c.err << command << ": " << target->SymbolName << ": " << kBeingSaved << "; nothing was written\n";
        return 1;
    }
    // A backup generation of the file as it is, before it changes.
    if (data.exists() && data.size() > 0) {
        QDir().mkpath(userFolder() + QStringLiteral("BackUp"));
        if (!ALLDATACLASS::BackUpOne(*target)) {
            *c.err << command << ": " << target->SymbolName
                   << ": no backup could be made; nothing was written\n";
            return 1;
        }
    }
    const SaveResult saved = target->Commit([&](DATACLASS& f) {
        for (OneData& r : plan.plan.records) // moved: the plan is not used again but for its count
            f.addLoadedRecord(std::make_shared<OneData>(std::move(r)));
        return ChangeResult::Applied;
    });
    if (!saved.ok()) {
        const QString why = saved.status == SaveResult::Status::Busy ? QLatin1String(kBeingSaved)
                                                                     : messageLine(saved.message);
        *c.err << command << ": " << target->SymbolName << ": " << why << "; nothing was written\n";
        return 1;
    }
    tell();
    return 0;
}

} // namespace rupa::cli
