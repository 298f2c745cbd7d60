#include "cli/cli_app.h"

#include "app/globals.h"
#include "app/paths.h"
#include "app/settings_store.h"
#include "cli/cli_calendar.h"
#include "cli/cli_commands.h"
#include "cli/cli_context.h"
#include "cli/cli_memo.h"
#include "platform/message_box.h"
#include "platform/settings_backend.h"

#include <functional>
#include <map>

namespace rupa::cli {

namespace {

// Shows nothing: the text goes to standard error as one line (so that a
// script reading it meets one message per line) and every question gets the
// answer that changes nothing.
class StderrMessageBox final : public platform::MessageBoxService {
public:
    explicit StderrMessageBox(QTextStream& err) : err_(err) {}
    platform::MsgResult show(const platform::MessageRequest& request) override {
        err_ << QString(request.text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '))
             << '\n';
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

const std::map<QString, Command>& commands() {
    static const std::map<QString, Command> table{
        {QStringLiteral("records"), records},   {QStringLiteral("version"), version},
        {QStringLiteral("holidays"), holidays}, {QStringLiteral("day"), day},
        {QStringLiteral("lunar"), lunar},       {QStringLiteral("memo"), memo},
        {QStringLiteral("describe"), describe},
    };
    return table;
}

void usage(QTextStream& err) {
    err << "usage: rupa-cli [--program-folder DIR] [--user NAME] COMMAND [ARGS]\ncommands:";
    for (const auto& [name, command] : commands())
        err << ' ' << name;
    err << '\n';
}

} // namespace

int run(const QStringList& args, const QString& executableFolder, QTextStream& out, QTextStream& err) {
    Context c;
    c.out = &out;
    c.err = &err;
    c.programFolder = executableFolder;
    QString command;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if ((a == QLatin1String("--program-folder") || a == QLatin1String("--user")) && i + 1 < args.size()) {
            (a == QLatin1String("--user") ? c.userName : c.programFolder) = args[++i];
        } else if (command.isEmpty() && !a.startsWith(QLatin1String("--"))) {
            command = a;
        } else if (!command.isEmpty()) {
            c.args << a;
        } else {
            usage(err);
            return 2;
        }
    }
    const auto it = commands().find(command);
    if (it == commands().end()) {
        usage(err);
        return 2;
    }
    platform::settingsBackend().setReadOnly(true);
    platform::setMessageBox(std::make_shared<StderrMessageBox>(err));
    gReadOnlyFiles = true;
    c.programFolder = withTrailingSlash(c.programFolder);
    if (c.userName.isEmpty())
        c.userName = dataSetting(QStringLiteral("UserName"));
    gProgramFolder = c.programFolder;
    gAllDataIni = gProgramFolder + QStringLiteral("grp/alldata.ini");
    gUserName = c.userName;
    gIniPath = gProgramFolder + gUserName + QStringLiteral("/Rupa.ini");
    const int rc = it->second(c);
    out.flush();
    err.flush();
    return rc;
}

} // namespace rupa::cli
