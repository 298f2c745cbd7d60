#include "secretary/users.h"

#include "app/globals.h"
#include "app/paths.h"
#include "app/settings_store.h"
#include "app/user_snapshot.h"

namespace rupa {

void LoadHisyoSetting(const QString& userName) {
    // The name becomes a folder under the program folder; one that could
    // lead elsewhere is stored as it is and refused by start-up, which asks
    // for a name anew, as it does for any stored name it cannot use.
    const QString folder = gProgramFolder + userName + QLatin1Char('/');
    if (isPlainFileName(userName) && folderExists(folder)) {
        gUserName = userName;
        const QString snapshot = resolvePath(folder) + kSnapshotFileName;
        if (fileExists(snapshot) && RestoreUserSnapshot(snapshot)) {
            saveDataSetting(QStringLiteral("DataChanged"), QStringLiteral("Done"));
            return;
        }
    }
    saveDataSetting(QStringLiteral("UserName"), userName);
    saveDataSetting(QStringLiteral("CalTop"), QStringLiteral("Clear"));
}

} // namespace rupa
