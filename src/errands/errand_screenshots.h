#pragma once
// The errand windows' pictures for the screenshot mode.
#include <QString>

namespace rupa {

class frmExp;

// Returns the number of pictures that could not be written.
int takeErrandScreenshots(const QString& folder, frmExp* memo);

} // namespace rupa
