#pragma once

#include <string>

#include "app/dispatcher.h"

namespace pictavo {

// Window mode, -U and -T: opens the window module (pictavo-gui.so) and hands
// over to it. The module is opened only here, so nothing else in the process
// ever loads the toolkit. Without a display or a module, the line that says
// why, for the command line to print; empty otherwise.
std::string LaunchWindowFace(const DispatchResult& result, int argc, char** argv);

}  // namespace pictavo
