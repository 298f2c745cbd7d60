#pragma once
// Window positions are kept under window name + "Top"/"Left", in twips, as
// the text of a single-precision number.
#include <QPointF>
#include <QString>

namespace rupa {

void saveFormPosition(const QString& windowName, double topTwips, double leftTwips);
// The stored position; the current one where nothing is stored.
QPointF loadFormPosition(const QString& windowName, double currentTopTwips, double currentLeftTwips);

// The shortest text that reads back as the same single-precision number.
QString singleText(double value);

} // namespace rupa
