#pragma once
// The setup program's screenshot mode: the wizard's three pages and the
// removal window, each written to a PNG in folder, from a real installation
// of the product into a private home that is removed afterwards. Returns 0
// when every picture was written.
#include <QString>

namespace setup {

int takeScreenshots(const QString& programPath, const QString& folder);

} // namespace setup
