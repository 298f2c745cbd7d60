#pragma once
// The announce period of a record (Kikan) and the fifteen choices the editor
// offers for it. 0 = never announced in the message memo; n ≥ 1 = announced
// from n − 1 days before the record's day on.
#include <QStringList>

namespace rupa {

inline constexpr int kKikanChoiceCount = 15;

// The editor's choice texts, in list order.
const QStringList& kikanChoices();
// The Kikan value of a list position; 0 (never) for a position outside the list.
int kikanValue(int position);
// The list position of a stored value, kept inside 0..14.
int kikanPosition(int kikan);

} // namespace rupa
