/*
 * Reads the default icon number for one data file and one kind from the ini file.
 */
#include "data/default_icon.h"

#include "app/ini_file.h"
#include "app/vb.h"

namespace rupa {

int DefaultIcon(int kind, const QString& fileName) {
    // Kind 3 for "Schedule.his" gives "File:Schedule.his:Type:03".
    const QString key = QStringLiteral("File:") + fileName + QStringLiteral(":Type:") +
                        QStringLiteral("%1").arg(kind, 2, 10, QLatin1Char('0'));
    return ValInt(ReadIniValue(QStringLiteral("DefaultIconNum"), key, QStringLiteral("0")));
}

} // namespace rupa
