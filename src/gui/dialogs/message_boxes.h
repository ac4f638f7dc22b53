#pragma once

// The window's message boxes: a title and a text from the message table,
// the buttons and icon of each kind.

#include <string>

#include "settings/message_table.h"
#include "update/update_boxes.h"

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
};

// Yes and No; true on Yes. The update check's questions are UpdateBoxes.
bool Ask(wxWindow* parent, const MessageTable& messages, Question question);

// A box of the update check: a question has Yes and No and the question
// icon, an information box OK and the information icon, an error box OK and
// the error icon. True when a question is answered Yes.
bool ShowUpdateBox(wxWindow* parent, const MessageTable& messages, const UpdateBox& box);

}  // namespace pictavo::gui
