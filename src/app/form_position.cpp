#include "app/form_position.h"

#include "app/settings_store.h"
#include "app/vb.h"

namespace rupa {

QString singleText(double value) {
    return QString::number(float(value), 'g', 7);
}

void saveFormPosition(const QString& windowName, double topTwips, double leftTwips) {
    saveDataSetting(windowName + QStringLiteral("Top"), singleText(topTwips));
    saveDataSetting(windowName + QStringLiteral("Left"), singleText(leftTwips));
}

QPointF loadFormPosition(const QString& windowName, double currentTopTwips, double currentLeftTwips) {
    const double top = Val(dataSetting(windowName + QStringLiteral("Top"), singleText(currentTopTwips)));
    const double left = Val(dataSetting(windowName + QStringLiteral("Left"), singleText(currentLeftTwips)));
    return QPointF(left, top);
}

} // namespace rupa
