#pragma once
// The main timer's alarm check joined to the alarm window.
#include <functional>

namespace rupa {

// A check for the tray form's main timer: each call fires, through
// frmAlarm, every alarm of the schedules due since the previous call.
std::function<void()> makeAlarmCheck();

} // namespace rupa
