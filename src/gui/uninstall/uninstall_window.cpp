/*
 * Builds and shows the modal uninstall window, whose Next button may open the uninstall page
 * through the shell. RunUninstallWindow builds the message table first and then shows the window
 * with no parent.
 */
#include "gui/uninstall/uninstall_window.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/sizer.h>

#include "gui/dialogs/addresses.h"
#include "gui/dialogs/shell_open.h"
#include "settings/message_table.h"

namespace pictavo::gui {

void ShowUninstallWindow(wxWindow* parent, const MessageTable& messages) {
  wxDialog window(parent, wxID_ANY, wxString::FromUTF8(messages.Text("Uninstall", "Title")));
  auto* full = new wxCheckBox(&window, wxID_ANY,
                              wxString::FromUTF8(messages.Text("Uninstall", "Uninstall Text")));
  full->SetValue(true);
  auto* next =
      new wxButton(&window, wxID_OK, wxString::FromUTF8(messages.Text("Uninstall", "Next")));
  next->SetDefault();
  // The close box (and Escape) end the window; without this they would
  // press Next, the dialog's affirmative button.
  window.SetEscapeId(wxID_CANCEL);
  // The handler holds `full` and `window` by reference. It runs only from inside ShowModal below,
  // while both still exist.
  next->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
    if (full->GetValue()) OpenWithShell(std::string(kUninstallPage));
    window.EndModal(wxID_OK);
  });

  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(full, wxSizerFlags().Border(wxLEFT | wxRIGHT | wxTOP, 20));
  column->AddStretchSpacer();
  column->Add(next, wxSizerFlags().Right().Border(wxALL, 15));
  window.SetSizerAndFit(column);
  wxSize inner = window.GetClientSize();
  // IncTo raises each side to at least 300 x 100: a fitted 220 x 80 becomes 300 x 100, and 350 x
  // 90 becomes 350 x 100.
  inner.IncTo(wxSize(300, 100));
  window.SetClientSize(inner);
  window.CentreOnScreen();
  window.ShowModal();
}

void RunUninstallWindow() {
  MessageTable messages;
  messages.Build();
  ShowUninstallWindow(nullptr, messages);
}

}  // namespace pictavo::gui
