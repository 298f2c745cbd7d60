/*
 * Defines the process-wide state with its start-up defaults, the dotted version text, and the user
 * folder built from the program folder and user name.
 */
#include "app/globals.h"

namespace rupa {

QString versionText() {
    return QStringLiteral("%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
}

QString gProgramFolder;
QString gAllDataIni;
QString gUserName;
QString gIniPath;

std::atomic<int> gSaving = 0;
bool gEnding = false;
bool gCalendarOpen = false;
bool gItiranOpen = false;
int gDefaultKikan = 8;
int gFlgDblClick = 1;
bool gUseItiran = false;
int gToolTipInItiran = 1;
bool gReadOnlyFiles = false;

QString userFolder() {
    return gProgramFolder + gUserName + QLatin1Char('/');
}

} // namespace rupa
