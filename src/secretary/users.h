#pragma once
// Making a user's settings current.
#include <QString>

namespace rupa {

// A user folder with a "rupa.dat" brings that user's settings back into
// section "Data" (and marks "DataChanged" = "Done"); otherwise only
// "UserName" and "CalTop" = "Clear" are stored.
void LoadHisyoSetting(const QString& userName);

} // namespace rupa
