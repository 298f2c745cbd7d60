#pragma once
// The composition root: the one place that knows every window. It fills the
// doors between the tray form and the windows (the secretary's links and each
// window family's hooks), so that no window folder needs to know another.
#include "secretary/tray_form.h"

namespace rupa {

// The tray form with every window wired to it from construction to
// destruction. The program starts one, and so do the tests that drive the
// whole program.
class Shell : public frmTaskTray {
public:
    explicit Shell(QWidget* parent = nullptr);
    ~Shell() override;
};

// Fills the doors between the tray form and every window, and empties them again.
void wireWindows(frmTaskTray& tray);
void unwireWindows(frmTaskTray& tray);

} // namespace rupa
