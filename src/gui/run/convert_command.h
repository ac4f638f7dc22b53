#pragma once

namespace pictavo::gui {

class MainWindow;

// The Convert command: takes the output folder and format from the main
// window, checks that a conversion can start (a warning box and the status
// text when not), adds the output folder to the history, and converts the
// input list under the progress dialog until the user closes it.
void RunConvertCommand(MainWindow& window);

}  // namespace pictavo::gui
