#pragma once

// The display the window tests run on: the one in DISPLAY, or an Xvfb with
// openbox that the test program starts itself (and ends) when none is set.
// The toolkit is started once for the whole test program.

#include <functional>
#include <string>

namespace pictavo::gui {

// True once the toolkit runs on a display; the window tests skip otherwise.
bool DisplayReady();

// The DISPLAY value the tests use (":N").
std::string DisplayName();

// Handles the toolkit's events for about `ms` milliseconds.
void Pump(int ms);

// Handles events until `done` holds or `ms` milliseconds pass; returns `done`.
bool PumpUntil(const std::function<bool()>& done, int ms);

}  // namespace pictavo::gui
