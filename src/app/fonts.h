#pragma once
// The fonts behind the stored font names. Settings, design files and the
// credit line keep the names a Windows machine writes (ＭＳ ゴシック, Arial …)
// so that shared files read the same there; this one table says which font
// of this desktop draws each name, so every window draws a name alike.
#include <QFont>
#include <QString>

namespace rupa {

// The stored font name as the fonts of this desktop name it; a name the
// table does not know passes through (it may be installed as it is).
QString installedFontFamily(const QString& storedName);

// A font of a stored name at a size in points.
QFont storedFont(const QString& storedName, double points, bool bold = false, bool italic = false);

} // namespace rupa
