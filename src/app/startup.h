#pragma once

#include <functional>
#include <string>

#include "app/dispatcher.h"

namespace pictavo {

// Runs window mode, -U or -T as the dispatcher asked: given by the program's
// entry, which alone knows the window face, so that the command line stays a
// sibling of the window, not its owner.
// It returns a line for the console when the window cannot open.
using WindowFace = std::function<std::string(const DispatchResult& result, int argc, char** argv)>;

// The whole life of the process: single-instance check, dispatch, and the
// window face when the dispatcher hands over. Returns the exit code (0 unless
// asked for otherwise).
int RunProgram(int argc, char** argv, const WindowFace& window_face);

}  // namespace pictavo
