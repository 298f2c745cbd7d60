/*
 * Keeps a process-wide flag saying an end was asked for, and calls the installed handler, if any,
 * on every EndProgram call.
 */
#include "app/program_end.h"

namespace rupa {

namespace {
bool requested = false;
std::function<void()>& handler() {
    static std::function<void()> h;
    return h;
}
} // namespace

void EndProgram() {
    requested = true;
    if (handler())
        handler()();
}

bool programEndRequested() {
    return requested;
}
void clearProgramEndRequest() {
    requested = false;
}
void setProgramEndHandler(std::function<void()> h) {
    handler() = std::move(h);
}

} // namespace rupa
