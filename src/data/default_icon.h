#pragma once
// The icon a new record starts with, chosen per data file and kind by the
// user and kept in Rupa.ini, section "DefaultIconNum".
#include <QString>

namespace rupa {

// Key "File:" + file name + ":Type:" + kind as two digits; missing entries
// read as 0 (the kind's own icon) and are written back.
int DefaultIcon(int kind, const QString& fileName);

} // namespace rupa
