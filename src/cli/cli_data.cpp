#include "cli/cli_data.h"

#include "app/globals.h"
#include "app/paths.h"
#include "data/data_set.h"
#include "secretary/list_folder.h"
#include "secretary/tray_owner.h"

namespace rupa::cli {

bool loadDataSets(Context& c) {
    if (c.userName.isEmpty() || !folderExists(gProgramFolder + c.userName)) {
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

QString oneLine(const QString& text) {
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
    t.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return t;
}

} // namespace rupa::cli
