#pragma once
// Changes the user made that could not reach the disk yet (a schedule whose
// save failed, a settings value the store could not write). Each owner keeps
// its entry up to date; quitting asks while any is left, so an edit is never
// dropped without the user having been told.
#include <QString>
#include <QStringList>

namespace rupa::unsaved {

// Marks what (a stable key such as "settings") as not yet on disk; description
// is the short Japanese text the quit question lists for it.
void set(const QString& what, const QString& description);
// The change reached the disk, or the user gave it up.
void clear(const QString& what);
bool any();
// The descriptions of every pending change, in the order they were first set.
QStringList descriptions();
// The question quitting asks while changes are pending (empty when none are).
QString quitQuestion();

} // namespace rupa::unsaved
