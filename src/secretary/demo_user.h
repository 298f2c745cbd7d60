#pragma once
// The user "demo" that the screenshot mode runs as when nobody uses the program yet.
#include "data/one_data.h"

namespace rupa {

inline const QString kDemoUserName = QStringLiteral("demo");

// When no user is stored: stores "demo" as the user and puts a few sample
// schedules around today into firstCol (start-up files them). True when the
// demo user was created now.
bool ensureDemoUser(RecordCollection& firstCol);

} // namespace rupa
