#include "secretary/users.h"

#include "app/globals.h"
#include "app/paths.h"
#include "app/settings_store.h"
#include "app/user_snapshot.h"

namespace rupa {

void LoadHisyoSetting(const QString& userName) {
    const QString folder = gProgramFolder + userName + QLatin1Char('/');
    if (folderExists(folder)) {
        gUserName = userName;
        if (fileExists(folder + kSnapshotFileName) && RestoreUserSnapshot(folder + kSnapshotFileName)) {
            saveDataSetting(QStringLiteral("DataChanged"), QStringLiteral("Done"));
            return;
        }
    }
    saveDataSetting(QStringLiteral("UserName"), userName);
    saveDataSetting(QStringLiteral("CalTop"), QStringLiteral("Clear"));
}

} // namespace rupa
