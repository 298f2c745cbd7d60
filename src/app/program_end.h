#pragma once
// A few failures end the program from deep inside an operation (a data file
// of another version, the user's choice after a failed restore). The
// operation asks for the end here; the program decides how to wind down.
#include <functional>

namespace rupa {

void EndProgram();
bool programEndRequested();
void clearProgramEndRequest();
// The program's reaction (the window layer quits its event loop).
void setProgramEndHandler(std::function<void()> handler);

} // namespace rupa
