#pragma once

// The scheduled update check at window start (not in screenshot mode): when
// `Update Range` says it is due, a yes/no box asks whether to check; Yes
// starts the window's background check. `Update Date` becomes now whatever
// the answer, and the settings file is written at once when it changed.

namespace pictavo::gui {

class MainWindow;

void RunStartupUpdateCheck(MainWindow& window);

}  // namespace pictavo::gui
