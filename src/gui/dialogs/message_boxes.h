#pragma once

// The window's message boxes: a title and a text from the message table,
// the buttons and icon of each kind.

#include <string>

#include "settings/message_table.h"

class wxWindow;

namespace pictavo::gui {

// OK with an exclamation mark, titled "Msg"/"Warning".
void ShowWarning(wxWindow* parent, const MessageTable& messages, const std::string& text);
// OK with the error icon, titled "Msg"/"Error".
void ShowError(wxWindow* parent, const MessageTable& messages, const std::string& text);

enum class Question {
  BreakConversion,
  BreakImport,
  BreakExport,
  Overwrite,
  ResetToDefaults,
  CheckForUpdates,
  NewUpdate,
};

// Yes and No; true on Yes.
bool Ask(wxWindow* parent, const MessageTable& messages, Question question);

}  // namespace pictavo::gui
