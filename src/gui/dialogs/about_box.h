#pragma once

// The about box: the banner, the program title, the maker's notice and the
// two links, closed with OK, Return or Escape.

class wxWindow;

namespace pictavo::gui {

struct Session;

// Shows the box modally over `parent` and returns when it is closed.
void ShowAboutBox(wxWindow* parent, Session& session);

}  // namespace pictavo::gui
