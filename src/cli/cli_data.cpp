#include "cli/cli_data.h"

#include "app/globals.h"
#include "app/paths.h"
#include "data/data_set.h"
#include "data/data_set_loading.h"
#include "data/holidays.h"
#include "data/list_folder.h"

namespace rupa::cli {

bool loadDataSets(Context& c) {
    if (c.userName.isEmpty()) {
        *c.err << "no user yet: start Rupa once, or pass --user NAME\n";
        return false;
    }
    if (!folderExists(gProgramFolder + c.userName)) {
        *c.err << "no user folder to read: " << gProgramFolder << c.userName << '\n';
        return false;
    }
    const ListFolderResult list = ResolveListFolder();
    if (!list.ok)
        return false;
    RecordCollection none;
    loadDataSets(list.folder, none);
    return true;
}

void loadProgramDefaults() {
    gSchedules.SETUP({kHolidayDataName}, {QStringLiteral("NatKyu.his")}, {gProgramFolder}, kTypeSchedules);
    gSchedules.LoadData();
}

std::optional<QDate> parseDay(Context& c, const QString& text) {
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (date.isValid())
        return date;
    *c.err << text << ": no such date\n";
    return std::nullopt;
}

int badArgument(Context& c, const QString& command, const QString& what) {
    *c.err << command << ": " << what << '\n';
    return 2;
}

QString oneLine(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return t;
}

} // namespace rupa::cli
