#pragma once

// The uninstall window of -U: one check box and Next. Next opens the maker's
// uninstall page when the box is checked; either Next or the close box ends
// the window. The settings file is not touched.

class wxWindow;

namespace pictavo {
class MessageTable;
}

namespace pictavo::gui {

// Shows the window modally, centred on the screen, until it is left.
void ShowUninstallWindow(wxWindow* parent, const MessageTable& messages);

// -U on a started toolkit: the message table, then the window.
void RunUninstallWindow();

}  // namespace pictavo::gui
