#pragma once

// The "Add" chooser: two large buttons, one for files and one for a folder.

class wxWindow;

namespace pictavo::gui {

struct Session;

enum class AddChoice { kNone, kFiles, kFolder };

// Shows the chooser modally over `parent` until a button is pressed (its
// choice) or it is closed with Escape or the close box (kNone).
AddChoice ShowAddChooser(wxWindow* parent, Session& session);

}  // namespace pictavo::gui
