#include "shell/alarm_wiring.h"

#include "data/data_set.h"
#include "secretary/alarm_check.h"
#include "secretary/alarm_window.h"

#include <memory>

namespace rupa {

std::function<void()> makeAlarmCheck() {
    auto check = std::make_shared<AlarmCheck>([](const QDate& day) { return gSchedules.GetAllYotei(day); });
    return [check] {
        // Each alarm in turn: commands all run, and the window keeps the last one.
        for (const DueAlarm& alarm : check->check())
            frmAlarm::SETUP(*alarm.record, alarm.entry, alarm.dueAt);
    };
}

} // namespace rupa
