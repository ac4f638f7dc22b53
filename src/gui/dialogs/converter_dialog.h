#pragma once

// The custom-converter dialog: two extensions typed by the user open the
// maker's converter search for them.

class wxWindow;

namespace pictavo {
struct Context;
}

namespace pictavo::gui {

// Shows the dialog modally; Search with both fields filled opens the search
// page and closes it, an empty field warns and keeps it open.
void ShowConverterDialog(wxWindow* parent, Context& context);

}  // namespace pictavo::gui
