#pragma once

// Opening a file, web address or mail link with the desktop's program for
// it. The outcome is ignored: a missing browser or help file says nothing.

#include <functional>
#include <string>

namespace pictavo::gui {

// Web addresses and "mailto:" links go to the browser, anything else is
// opened as a file (both through xdg-open).
void OpenWithShell(const std::string& target);

// Replaces what OpenWithShell does (null restores it), so that tests see
// the targets instead of starting programs.
void SetShellOpener(std::function<void(const std::string&)> opener);

// The manual: <program folder>/manual.html in a build tree, else the
// installed <prefix>/share/doc/pictavo/manual.html.
std::string ManualPath(const std::string& program_folder);

// "mailto:<support address>?subject=Pictavo 3.1Feedback".
std::string FeedbackMailLink();

}  // namespace pictavo::gui
