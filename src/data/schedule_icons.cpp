/*
 * Builds picture paths under the program folder's grp/icon, with n padded to two digits:
 * schIconPicture(5) gives "sch05.png".
 */
#include "data/schedule_icons.h"

#include "app/globals.h"

namespace rupa {

namespace {
QString twoDigits(int n) {
    // Numbers above 99 are not cut: 100 stays "100".
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}
} // namespace

QString schIconPicture(int n) {
    return gProgramFolder + QStringLiteral("grp/icon/sch") + twoDigits(n) + QStringLiteral(".png");
}

QString schIconAddPicture(int n) {
    return gProgramFolder + QStringLiteral("grp/icon/add") + twoDigits(n) + QStringLiteral(".png");
}

} // namespace rupa
