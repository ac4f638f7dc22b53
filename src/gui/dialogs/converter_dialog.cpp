/*
 * Runs the custom-converter dialog: two text fields and a Search button. Search cleans both fields
 * with SearchExtension and stores the results in context.run. It warns and stays open if either
 * result is empty; otherwise it ends the modal loop and opens the converter search address. Escape
 * cancels through a key hook.
 */
#include "gui/dialogs/converter_dialog.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "batch/context.h"
#include "gui/dialogs/converter_search.h"
#include "gui/dialogs/message_boxes.h"
#include "gui/dialogs/shell_open.h"

namespace pictavo::gui {
namespace {

wxString FromUtf8(const std::string& text) {
  return wxString::FromUTF8(text);
}

}  // namespace

void ShowConverterDialog(wxWindow* parent, Context& context) {
  const MessageTable& messages = context.messages;
  wxDialog dialog(parent, wxID_ANY, FromUtf8(messages.Text("Custom-Converter", "Title")));
  auto* from = new wxTextCtrl(&dialog, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(80, -1));
  auto* to = new wxTextCtrl(&dialog, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(80, -1));
  // The button has the OK id, but its own EVT_BUTTON handler below does not call Skip, so the
  // default OK action never ends the dialog. This is what lets an empty field keep it open.
  auto* search =
      new wxButton(&dialog, wxID_OK, FromUtf8(messages.Text("Custom-Converter", "Search")));
  search->SetDefault();
  // Escape closes; the dialog has no Cancel button that the toolkit's own
  // Escape handling would press.
  dialog.Bind(wxEVT_CHAR_HOOK, [&](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE) {
      dialog.EndModal(wxID_CANCEL);
    } else {
      event.Skip();
    }
  });

  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(&dialog, wxID_ANY, FromUtf8(messages.Text("Custom-Converter", "From"))),
           wxSizerFlags().CenterVertical());
  row->Add(from, wxSizerFlags(1).CenterVertical().Border(wxLEFT | wxRIGHT, 6));
  row->AddSpacer(10);
  row->Add(new wxStaticText(&dialog, wxID_ANY, FromUtf8(messages.Text("Custom-Converter", "To"))),
           wxSizerFlags().CenterVertical());
  row->Add(to, wxSizerFlags(1).CenterVertical().Border(wxLEFT | wxRIGHT, 6));
  row->AddSpacer(10);
  row->Add(search, wxSizerFlags().CenterVertical());
  auto* outer = new wxBoxSizer(wxVERTICAL);
  outer->Add(row, wxSizerFlags(1).Expand().Border(wxALL, 10));
  dialog.SetSizerAndFit(outer);
  wxSize inner = dialog.GetClientSize();
  // The fitted size grows to at least 370 by 60 and never shrinks.
  inner.IncTo(wxSize(370, 60));
  dialog.SetClientSize(inner);

  search->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
    // Both values are stored before the check, so a refused attempt still leaves its cleaned,
    // possibly empty, values in context.run. For example, "P.S.D" becomes "psd", while "..."
    // becomes "" and brings the warning.
    context.run.ConverterFrom = SearchExtension(from->GetValue().utf8_string());
    context.run.ConverterTo = SearchExtension(to->GetValue().utf8_string());
    if (context.run.ConverterFrom.empty() || context.run.ConverterTo.empty()) {
      ShowWarning(&dialog, messages, messages.Text("Msg", "Empty extensions"));
      return;
    }
    // Ending the modal loop hides the dialog (hiding a modal dialog on GTK
    // ends its loop too, so it is ended once, here); the page opens after.
    dialog.EndModal(wxID_OK);
    OpenWithShell(ConverterSearchAddress(context.run.ConverterFrom, context.run.ConverterTo));
  });

  dialog.CentreOnParent();
  // Focus starts in the From field, so typing can begin at once.
  from->SetFocus();
  dialog.ShowModal();
  if (parent != nullptr) parent->SetFocus();
}

}  // namespace pictavo::gui
