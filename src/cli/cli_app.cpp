/*
 * Command-line entry. run reads the leading options and a command name and looks the name up in a
 * fixed table. It then makes the process read-only: settings backend, data files, and message
 * boxes answered on standard error. Next it sets the program-wide folder, user and file paths and
 * calls the command. The user comes from --user or the stored setting, and a command marked as
 * needing one refuses to run without it. Help exits 0, bad options, unknown commands and user-name
 * troubles exit 2, and otherwise the command's own result is returned.
 */
#include "cli/cli_app.h"

#include "app/globals.h"
#include "app/paths.h"
#include "app/settings_store.h"
#include "cli/cli_calendar.h"
#include "cli/cli_commands.h"
#include "cli/cli_context.h"
#include "cli/cli_data.h"
#include "cli/cli_memo.h"
#include "platform/message_box.h"
#include "platform/settings_backend.h"

#include <functional>
#include <map>

namespace rupa::cli {

namespace {

// Shows nothing: what is asked or told outside a load's result (a question
// in the middle of a recovery, the list folder's troubles) goes to standard
// error as one line, and every question gets the answer that changes nothing.
class StderrMessageBox final : public platform::MessageBoxService {
public:
    explicit StderrMessageBox(QTextStream& err) : err_(err) {}
    // Each message becomes one line; Ok answers Ok, Yes/No answers No and any other button set
    // answers Cancel.
    platform::MsgResult show(const platform::MessageRequest& request) override {
        err_ << messageLine(request.text) << '\n';
        err_.flush();
        switch (request.buttons) {
        case platform::MsgButtons::Ok:
            return platform::MsgResult::Ok;
        case platform::MsgButtons::YesNo:
            return platform::MsgResult::No;
        default:
            return platform::MsgResult::Cancel;
        }
    }
    // No text is ever entered for an input request.
    std::optional<QString> input(const platform::InputRequest&) override { return std::nullopt; }
    void beep() override {}

private:
    QTextStream& err_;
};

using Command = std::function<int(Context&)>;

int version(Context& c) {
    *c.out << "Version " << versionText() << '\n';
    return 0;
}

struct CommandEntry {
    Command run;
    bool needsUser; // reads a user's own data
};

// Built once on first use; lookup is by exact, case-sensitive name.
const std::map<QString, CommandEntry>& commands() {
    static const std::map<QString, CommandEntry> table{
        {QStringLiteral("records"), {records, true}},      {QStringLiteral("version"), {version, false}},
        {QStringLiteral("holidays"), {holidays, false}},   {QStringLiteral("day"), {day, true}},
        {QStringLiteral("lunar"), {lunar, false}},         {QStringLiteral("memo"), {memo, true}},
        {QStringLiteral("describe"), {describe, true}},    {QStringLiteral("export-ics"), {exportIcs, true}},
        {QStringLiteral("import-ics"), {importIcs, true}}, {QStringLiteral("sync"), {sync, true}},
    };
    return table;
}

void usage(QTextStream& s) {
    s << "usage: rupa-cli [--program-folder DIR] [--user NAME] COMMAND [ARGS]\n"
         "commands:\n"
         "  version                   the program's version\n"
         "  holidays YEAR             the national holidays of a year (1955-2100)\n"
         "  lunar FROM [TO]           rokuyo and lunar date of each day (lunar date where known)\n"
         "  day YYYY-MM-DD            what falls on a day\n"
         "  describe YYYY-MM-DD       the day as the calendar's tooltip tells it\n"
         "  memo [--date YYYY-MM-DD]  the message memo of a day (today by default)\n"
         "  records                   every record of both data sets\n"
         "  export-ics [--from DATE] [--to DATE] [--type NAME] [--file PATH]\n"
         "                            schedules as an iCalendar file (standard output by default)\n"
         "  import-ics FILE --into NAME  files an iCalendar file's events into a schedule data type\n"
         "  sync --type NAME [--url URL --user USER --password-file FILE]\n"
         "                            two-way sync of a schedule data type with its CalDAV calendar\n"
         "dates are YYYY-MM-DD, from 1873-01-01 to 2100-12-31.\n"
         "day, describe, memo, records and export-ics read a user's data: the stored user, or --user NAME.\n"
         "import-ics and sync are the only commands that write: a backup generation first, then the checked "
         "save.\n"
         "holidays reads the user's holiday file when there is a user, else the program folder's.\n";
}

} // namespace

int run(const QStringList& args, const QString& executableFolder, QTextStream& out, QTextStream& err) {
    Context c;
    c.out = &out;
    c.err = &err;
    c.programFolder = executableFolder;
    QString command;
    bool userGiven = false;
    // Writes the message and yields 2, which run returns directly.
    const auto fail = [&](const QString& message) {
        err << message << '\n';
        err.flush();
        return 2;
    };
    // Help is looked for anywhere in the arguments, so "rupa-cli day --help" prints the usage and
    // exits 0 without running day.
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        usage(out);
        out.flush();
        return 0;
    }
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // These options count only before the command; after it every word, including "--user",
        // goes to the command's arguments.
        if (command.isEmpty() && (a == QLatin1String("--program-folder") || a == QLatin1String("--user"))) {
            if (i + 1 >= args.size())
                return fail(a + QStringLiteral(": needs a value"));
            if (a == QLatin1String("--user")) {
                c.userName = args[++i];
                userGiven = true;
            } else {
                c.programFolder = args[++i];
            }
        } else if (command.isEmpty() && !a.startsWith(QLatin1String("-"))) {
            // The first word not starting with a dash is the command.
            command = a;
        } else if (!command.isEmpty()) {
            c.args << a;
        } else {
            // Any other dash word before the command is an error, exiting 2.
            err << shownArgument(a) << ": unknown option\n";
            usage(err);
            err.flush();
            return 2;
        }
    }
    const auto it = commands().find(command);
    if (it == commands().end()) {
        // With no command at all, only the usage is printed.
        if (!command.isEmpty())
            err << shownArgument(command) << ": unknown command\n";
        usage(err);
        err.flush();
        return 2;
    }
    // This runs before dataSetting reads the stored user name below, and before any command reads
    // or asks anything.
    platform::settingsBackend().setReadOnly(true);
    platform::setMessageBox(std::make_shared<StderrMessageBox>(err));
    // A writing command lifts this itself, for the one file it changes.
    gReadOnlyFiles = true;
    // Paths below are built by appending, as in "grp/alldata.ini", so the folder must end in a
    // slash.
    c.programFolder = withTrailingSlash(c.programFolder);
    if (!userGiven)
        c.userName = dataSetting(QStringLiteral("UserName"));
    // The name becomes a folder under the program folder: a plain name only,
    // whether it was given here or stored.
    if (!c.userName.isEmpty() && !isPlainFileName(c.userName))
        return fail((userGiven ? QStringLiteral("--user: ") : QStringLiteral("stored user name: ")) +
                    shownArgument(c.userName) + QStringLiteral(": not a plain user name"));
    // An empty --user skips the plain-name check above and is refused here.
    if (userGiven && c.userName.isEmpty())
        return fail(QStringLiteral("--user: needs a value"));
    // Commands that do not need a user still run with an empty name.
    if (c.userName.isEmpty() && it->second.needsUser)
        return fail(QStringLiteral("no user yet: start Rupa once, or pass --user NAME"));
    gProgramFolder = c.programFolder;
    gAllDataIni = gProgramFolder + QStringLiteral("grp/alldata.ini");
    gUserName = c.userName;
    // Without a user there is no user settings file, and the path stays empty.
    gIniPath = c.userName.isEmpty() ? QString() : gProgramFolder + gUserName + QStringLiteral("/Rupa.ini");
    const int rc = it->second.run(c);
    out.flush();
    err.flush();
    return rc;
}

} // namespace rupa::cli
