/*
 * Shows a small modal dialog with two picture buttons, one for files and one for a folder. Each
 * button ends the modal loop with its own id, and that id is mapped onto AddChoice for the caller.
 * Escape and the close box end the dialog as cancelled, which gives kNone.
 */
#include "gui/input_list/add_chooser.h"

#include <wx/bmpbuttn.h>
#include <wx/dialog.h>
#include <wx/stattext.h>

#include "gui/face/images.h"
#include "gui/face/session.h"

namespace pictavo::gui {
namespace {

constexpr int kInnerWidth = 270, kInnerHeight = 160;
constexpr int kButtonSide = 80;
// The ids lie above wxID_HIGHEST so they cannot clash with the toolkit's standard ids, and
// ShowModal returns them as they are.
constexpr int kFilesId = wxID_HIGHEST + 101, kFolderId = wxID_HIGHEST + 102;

wxString FromUtf8(std::string_view text) {
  return wxString::FromUTF8(text.data(), text.size());
}

}  // namespace

AddChoice ShowAddChooser(wxWindow* parent, Session& session) {
  const MessageTable& messages = session.context.messages;
  wxDialog chooser(parent, wxID_ANY, FromUtf8(messages.Text("Menu", "Select Input Files")),
                   wxDefaultPosition, wxDefaultSize, wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU);
  chooser.SetClientSize(kInnerWidth, kInnerHeight);

  // Each button at its column's centre, its caption centred below it.
  auto column = [&](int id, int button_x, int caption_x, std::string_view image_key,
                    std::string_view caption_key) {
    // at() needs the image key to be present among the button slots.
    auto* button = new wxBitmapButton(
        &chooser, id, BitmapFromPng(session.images.buttons.at(std::string(image_key))),
        wxPoint(button_x, 30), wxSize(kButtonSide, kButtonSide));
    button->SetToolTip(FromUtf8(messages.Text("Menu", caption_key)));
    new wxStaticText(&chooser, wxID_ANY, FromUtf8(messages.Text("Menu", caption_key)),
                     wxPoint(caption_x, 120), wxSize(120, 30),
                     wxALIGN_CENTRE_HORIZONTAL | wxST_NO_AUTORESIZE);
    // EndModal(id) makes ShowModal return that id. Capturing the dialog by reference holds up
    // because ShowModal blocks until the dialog ends.
    button->Bind(wxEVT_BUTTON, [&chooser, id](wxCommandEvent&) { chooser.EndModal(id); });
    return button;
  };
  // The button at x 30 with side 80 is centred at 70, and the caption at x 10 with width 120 is
  // also centred at 70; the folder column lines up the same way at 200 (160+40 and 140+60).
  wxBitmapButton* files = column(kFilesId, 30, 10, "InFiles", "Select Input File");
  column(kFolderId, 160, 140, "InFolder", "Select Input Folder");
  chooser.SetEscapeId(wxID_CANCEL);
  // The hook sees Escape before any button does, so it cancels wherever the focus is; every other
  // key goes on through Skip.
  chooser.Bind(wxEVT_CHAR_HOOK, [&chooser](wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_ESCAPE) {
      chooser.EndModal(wxID_CANCEL);
      return;
    }
    event.Skip();
  });
  chooser.CentreOnParent();
  files->SetFocus();
  // Every way out of ShowModal reaches the Enable below, so the parent is disabled only while the
  // dialog is up.
  if (parent != nullptr) parent->Disable();
  const int choice = chooser.ShowModal();
  if (parent != nullptr) parent->Enable();
  // wxID_CANCEL and any other id fall to the default case.
  switch (choice) {
    case kFilesId:
      return AddChoice::kFiles;
    case kFolderId:
      return AddChoice::kFolder;
    default:
      return AddChoice::kNone;
  }
}

}  // namespace pictavo::gui
