// rupa-cli sync: one two-way sync of a schedule data type with its CalDAV
// calendar. The options given are kept for the program too (the address and
// user in the settings store, the password in the secret store).
#include "app/globals.h"
#include "app/paths.h"
#include "cli/cli_commands.h"
#include "cli/cli_data.h"
#include "data/data_set.h"
#include "data/holidays.h"
#include "exchange/caldav_http.h"
#include "exchange/caldav_sync.h"
#include "platform/settings_backend.h"

#include <QFileInfo>
#include <QMap>

namespace rupa::cli {

int sync(Context& c) {
    const QString command = QStringLiteral("sync");
    const QStringList allowed{QStringLiteral("--type"), QStringLiteral("--url"), QStringLiteral("--user"),
                              QStringLiteral("--password-file")};
    QMap<QString, QString> o;
    // Every argument must be an allowed option followed by its value, and there are no positional
    // arguments: "--type A --type B" gives "given twice", and a trailing "--url" gives "needs a
    // value".
    for (qsizetype i = 0; i < c.args.size(); ++i) {
        const QString& a = c.args[i];
        if (!allowed.contains(a))
            return badArgument(c, command, shownArgument(a) + QStringLiteral(": unknown option"));
        if (i + 1 >= c.args.size() || o.contains(a))
            return badArgument(
                c, command,
                a + (o.contains(a) ? QStringLiteral(": given twice") : QStringLiteral(": needs a value")));
        o.insert(a, c.args[++i]);
    }
    // A missing --type reads as empty and falls into the usage message.
    const QString type = o.value(QStringLiteral("--type"));
    if (type.isEmpty()) {
        *c.err << "usage: rupa-cli sync --type NAME [--url URL --user USER --password-file FILE]\n";
        return 2;
    }
    if (!loadDataSets(c))
        return 1;
    DATACLASS* target = nullptr;
    // There is no break, so if several files share the name, the last one is the target.
    for (const auto& file : gSchedules.colAllData) {
        if (file->SymbolName == type)
            target = file.get();
    }
    // The national holiday type is refused as though it did not exist, even when a file with that
    // name was found.
    if (!target || type == kHolidayDataName)
        return badArgument(c, command, shownArgument(type) + QStringLiteral(": no such schedule data type"));

    // Stored settings are the base, and --url or --user replace their fields; configure records
    // whether the result must be saved.
    exchange::CalDavAccount account = exchange::loadCalDavAccount(type).value_or(exchange::CalDavAccount{});
    const bool configure = o.contains(QStringLiteral("--url")) || o.contains(QStringLiteral("--user"));
    if (o.contains(QStringLiteral("--url")))
        account.url = o.value(QStringLiteral("--url"));
    if (o.contains(QStringLiteral("--user")))
        account.user = o.value(QStringLiteral("--user"));
    // This is reached when neither the stored settings nor --url supply an address.
    if (account.url.isEmpty()) {
        *c.err << command << ": " << type << ": no server configured; give --url and --user\n";
        return 2;
    }
    if (const QString refused = exchange::refusedAddress(QUrl(account.url)); !refused.isEmpty())
        return badArgument(c, command, account.url + QStringLiteral(": ") + refused);
    QString password;
    // The password comes from --password-file when given, otherwise from the secret store under
    // this type and user; either read failure exits with 1.
    if (o.contains(QStringLiteral("--password-file"))) {
        const auto read = exchange::readPasswordFile(o.value(QStringLiteral("--password-file")));
        if (!read.found) {
            *c.err << command << ": " << read.error << '\n';
            return 1;
        }
        password = read.password;
    } else {
        const auto read = exchange::readCalDavPassword(type, account.user);
        if (!read.error.isEmpty()) {
            *c.err << command << ": the password could not be read: " << read.error << '\n';
            return 1;
        }
        password = read.password;
    }

    // A writing command: the settings it was given and the one data file it syncs.
    platform::settingsBackend().setReadOnly(false);
    // A failure to store the settings is reported but does not stop the sync.
    if (configure && !exchange::saveCalDavAccount(type, account))
        *c.err << command << ": the server settings could not be stored\n";
    // The password is stored only when it was given through a file.
    if (o.contains(QStringLiteral("--password-file"))) {
        if (const QString e = exchange::storeCalDavPassword(type, account.user, password); !e.isEmpty())
            *c.err << command << ": the password could not be stored: " << e << '\n';
    }
    gReadOnlyFiles = false;
    // A data file that does not exist yet is allowed; one that exists must have loaded cleanly,
    // and the target must have no read-only reason.
    const bool missing = !QFileInfo::exists(resolvePath(target->filePath()));
    if (!target->readOnlyReason().isEmpty() || (!missing && !target->loadedCleanly())) {
        *c.err << command << ": " << type << ": the data file did not load cleanly; nothing was written\n";
        return 1;
    }

    exchange::SyncRequest request;
    request.typeName = type;
    request.dataFilePath = resolvePath(target->filePath());
    request.account = account;
    request.password = password;
    // The counts, conflicts and notes are printed before the result is checked, so they appear
    // even when the sync fails.
    const exchange::SyncOutcome r = exchange::syncDataType(request);
    *c.out << type << ": " << r.received << " received, " << r.sent << " sent, " << r.deletedHere
           << " deleted here, " << r.deletedThere << " deleted on the server\n";
    for (const auto& conflict : r.conflicts)
        *c.out << "conflict: \"" << oneLine(conflict.summary) << "\": " << conflict.detail << '\n';
    for (const QString& note : r.notes)
        *c.out << "note: " << oneLine(note) << '\n';
    if (!r.ok()) {
        *c.err << command << ": " << type << ": " << r.error << '\n';
        return 1;
    }
    // A sync that ran without error but did not converge still exits with 1; only an ok and
    // converged sync returns 0.
    if (!r.converged) {
        *c.err << command << ": " << type << ": some changes are left for the next sync\n";
        return 1;
    }
    return 0;
}

} // namespace rupa::cli
