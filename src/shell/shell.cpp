/*
 * Wires every window to the tray form for the Shell's lifetime.
 */
#include "shell/shell.h"

namespace rupa {

Shell::Shell(QWidget* parent) : frmTaskTray(parent) {
    wireWindows(*this);
}

Shell::~Shell() {
    unwireWindows(*this);
}

} // namespace rupa
