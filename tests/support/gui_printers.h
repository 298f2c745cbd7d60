#pragma once
// Readable failure messages for Qt Gui values in window suites' assertions.
#include <QColor>
#include <ostream>

inline void PrintTo(const QColor& c, std::ostream* os) {
    *os << c.name(QColor::HexArgb).toStdString();
}
