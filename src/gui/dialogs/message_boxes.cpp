/*
 * Wraps wxMessageDialog: titles and texts come from the message table's groups and are converted
 * from UTF-8. Ask finds the question's title key, text key and icon in kQuestions. ShowUpdateBox
 * chooses buttons and icon by UpdateBoxKind.
 */
#include "gui/dialogs/message_boxes.h"

#include <wx/msgdlg.h>

#include <string_view>

namespace pictavo::gui {
namespace {

struct QuestionRow {
  Question question;
  std::string_view title_key;  // group "Msg"
  std::string_view text_key;   // group "Msg"
  long icon;
};

// Each Question has one row here. A Question without a row would make Ask return false without
// showing anything.
constexpr QuestionRow kQuestions[] = {
    {Question::BreakConversion, "Warning", "Ask break conversion", wxICON_EXCLAMATION},
    {Question::BreakImport, "Warning", "Ask break import", wxICON_EXCLAMATION},
    {Question::BreakExport, "Warning", "Ask break export", wxICON_EXCLAMATION},
    {Question::Overwrite, "Warning", "Ask overwrite file", wxICON_EXCLAMATION},
    {Question::ResetToDefaults, "Reset to Defaults", "Ask reset to defaults", wxICON_QUESTION},
};

int ShowBox(wxWindow* parent, const std::string& title, const std::string& text, long style) {
  wxMessageDialog box(parent, wxString::FromUTF8(text), wxString::FromUTF8(title), style);
  return box.ShowModal();
}

}  // namespace

void ShowWarning(wxWindow* parent, const MessageTable& messages, const std::string& text) {
  ShowBox(parent, messages.Text("Msg", "Warning"), text, wxOK | wxICON_EXCLAMATION);
}

void ShowError(wxWindow* parent, const MessageTable& messages, const std::string& text) {
  ShowBox(parent, messages.Text("Msg", "Error"), text, wxOK | wxICON_ERROR);
}

bool Ask(wxWindow* parent, const MessageTable& messages, Question question) {
  for (const QuestionRow& row : kQuestions) {
    if (row.question != question) continue;
    // No, or closing the box, counts as false; only Yes gives true.
    return ShowBox(parent, messages.Text("Msg", row.title_key), messages.Text("Msg", row.text_key),
                   wxYES_NO | row.icon) == wxID_YES;
  }
  return false;
}

bool ShowUpdateBox(wxWindow* parent, const MessageTable& messages, const UpdateBox& box) {
  const std::string title = messages.Text(box.group, box.title_key);
  // An empty text_key means fixed_text is shown as it stands, without a table lookup.
  const std::string text =
      box.text_key.empty() ? std::string(box.fixed_text) : messages.Text(box.group, box.text_key);
  switch (box.kind) {
    case UpdateBoxKind::kQuestion:
      // Questions are the only kind of update box that can return true.
      return ShowBox(parent, title, text, wxYES_NO | wxICON_QUESTION) == wxID_YES;
    case UpdateBoxKind::kInformation:
      ShowBox(parent, title, text, wxOK | wxICON_INFORMATION);
      return false;
    case UpdateBoxKind::kError:
      ShowBox(parent, title, text, wxOK | wxICON_ERROR);
      return false;
  }
  // This is reached only for a kind value outside the three handled cases.
  return false;
}

}  // namespace pictavo::gui
