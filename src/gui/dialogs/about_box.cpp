/*
 * Shows a modal about box with the banner, the title, the notice, a grid of label and link pairs,
 * and an OK button. Links go through OpenWithShell, so a test opener set with SetShellOpener sees
 * their targets. When the box closes, focus returns to the parent.
 */
#include "gui/dialogs/about_box.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/hyperlink.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "gui/dialogs/addresses.h"
#include "gui/dialogs/shell_open.h"
#include "gui/face/images.h"
#include "gui/face/session.h"

namespace pictavo::gui {
namespace {

wxString FromUtf8(std::string_view text) {
  return wxString::FromUTF8(text.data(), text.size());
}

// A link that opens its target with the shell (so tests can watch it).
wxHyperlinkCtrl* Link(wxWindow* parent, std::string_view label, std::string target) {
  auto* link = new wxHyperlinkCtrl(parent, wxID_ANY, FromUtf8(label), FromUtf8(target));
  // The lambda copies `target`, because the parameter ends when Link returns. The handler does not
  // call Skip, so the control's own browser launch does not run as well.
  link->Bind(wxEVT_HYPERLINK, [target](wxHyperlinkEvent&) { OpenWithShell(target); });
  return link;
}

}  // namespace

void ShowAboutBox(wxWindow* parent, Session& session) {
  const MessageTable& messages = session.context.messages;
  wxDialog box(parent, wxID_ANY, FromUtf8(messages.Text("About", "Title")));

  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(new wxStaticBitmap(&box, wxID_ANY, BitmapFromPng(session.images.banner)));

  auto* middle = new wxBoxSizer(wxVERTICAL);
  middle->Add(new wxStaticText(&box, wxID_ANY, FromUtf8(TitleString()), wxDefaultPosition,
                               wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL),
              wxSizerFlags().Expand().Border(wxTOP, 10));
  middle->Add(new wxStaticText(&box, wxID_ANY, FromUtf8(kCopyrightNotice), wxDefaultPosition,
                               wxDefaultSize, wxALIGN_CENTRE_HORIZONTAL),
              wxSizerFlags().Expand().Border(wxTOP, 4));

  // The grid has two columns: each label is followed by its link, with gaps of 8 by 4 pixels.
  auto* links = new wxFlexGridSizer(2, wxSize(8, 4));
  links->Add(new wxStaticText(&box, wxID_ANY, FromUtf8(messages.Text("About", "Website"))),
             wxSizerFlags().CenterVertical());
  links->Add(Link(&box, kHomePageAddress, std::string(kHomePageAddress)));
  links->Add(new wxStaticText(&box, wxID_ANY, FromUtf8(messages.Text("About", "Email"))),
             wxSizerFlags().CenterVertical());
  // The mailto: prefix makes OpenWithShell send the address to the browser path.
  links->Add(Link(&box, kSupportMail, "mailto:" + std::string(kSupportMail)));
  middle->Add(links, wxSizerFlags().Center().Border(wxTOP | wxBOTTOM, 14));
  column->Add(middle, wxSizerFlags(1).Expand().Border(wxLEFT | wxRIGHT, 20));

  auto* ok = new wxButton(&box, wxID_OK, FromUtf8(messages.Text("Dialog", "OK")));
  ok->SetDefault();
  // With no Cancel button, Escape ends the box with OK.
  box.SetEscapeId(wxID_OK);
  column->Add(ok, wxSizerFlags().Center().Border(wxALL, 10));

  // The box is fitted first, so the minimum below only ever enlarges the fitted size; IncTo never
  // shrinks it.
  box.SetSizerAndFit(column);
  // At least the 360 x 240 of the banner's width; more when GTK's text needs it.
  wxSize inner = box.GetClientSize();
  inner.IncTo(wxSize(360, 240));
  box.SetClientSize(inner);
  box.CentreOnParent();
  ok->SetFocus();
  box.ShowModal();
  // A null parent is skipped; otherwise focus goes back to the window that opened the box.
  if (parent != nullptr) parent->SetFocus();
}

}  // namespace pictavo::gui
