#pragma once
// Puts the calendar exchange on the main menu: the export and import windows,
// and what shows the schedules redrawn after records were filed.
namespace rupa {

class frmTaskTray;

void wireExchange(frmTaskTray& tray);
void unwireExchange(frmTaskTray& tray);

} // namespace rupa
