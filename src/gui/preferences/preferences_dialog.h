#pragma once

// The preferences dialog: the page list, the header band with the page's
// name, the page area and the Defaults, OK and Cancel buttons. Its pages are
// built from the page table; every control edits a working copy of the
// settings, which OK stores, writes to the settings file at once and hands
// back with what the main window must rebuild. Cancel, Escape and the close
// box store nothing.

#include <wx/colour.h>
#include <wx/dialog.h>
#include <wx/font.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gui/face/session.h"
#include "gui/preferences/page_table.h"

class wxListBox;
class wxFlexGridSizer;
class wxPanel;
class wxScrolledWindow;
class wxStaticText;

namespace pictavo::gui {

// The platform choosers behind the "..." and colour buttons; tests put their
// own in place. An empty function means the platform's own dialog.
struct PreferenceChoosers {
  std::function<std::optional<wxColour>(wxWindow*, const wxColour&)> colour;
  std::function<std::optional<wxFont>(wxWindow*, const wxFont&)> font;
  std::function<std::optional<std::string>(wxWindow*, const std::string&)> image;
};
PreferenceChoosers& Choosers();

// How the dialog ended.
struct PreferencesOutcome {
  bool stored = false;  // OK, or Defaults answered Yes: the settings changed and were written
  int refresh = 0;      // 0 nothing, 1 theme images and everything themed, 2 the toolbar
};

class PreferencesDialog : public wxDialog {
 public:
  PreferencesDialog(wxWindow* parent, Session& session, int start_page);

  const PreferencesOutcome& outcome() const { return outcome_; }

  // What tests drive and look at.
  int page() const { return page_; }
  void ShowPage(int page);
  wxListBox* page_list() const { return page_list_; }
  wxStaticText* header() const { return header_; }
  // The controls of a row: 0 the main control, 1 the second (unit list, spin
  // box, hexadecimal field, "..." button), 2 the third (time picker).
  wxWindow* ControlOf(const PageRow& row, int part = 0) const;
  // True while the row is shown on its page (its group and the row itself).
  bool IsRowShown(const PageRow& row) const;
  // Stores the controls and closes as OK does.
  void PressOk();
  void PressDefaults();

 private:
  struct RowControls {
    const PageRow* row = nullptr;
    wxWindow* label = nullptr;
    wxSizer* line = nullptr;
    wxFlexGridSizer* grid = nullptr;
    wxScrolledWindow* part = nullptr;  // the scrolling part that holds the row
    wxWindow* main = nullptr;
    wxWindow* second = nullptr;
    wxWindow* third = nullptr;
    std::vector<std::string> entries;  // what each list entry stores
  };
  struct Part {
    wxScrolledWindow* window = nullptr;
    const PageRow* first = nullptr;
  };

  void BuildPage(PageId page, wxWindow* parent);
  void AlignLabels();
  void AddRow(RowControls& rc, wxWindow* parent, wxFlexGridSizer* grid);
  void FillList(RowControls& rc);
  void LoadRow(RowControls& rc);
  void ReadRow(RowControls& rc);
  void Changed(RowControls& rc);
  void ApplyRules();
  void ChooseColour(RowControls& rc);
  void ChooseListColour(RowControls& rc);
  void ChooseFont(RowControls& rc);
  void ChooseImage(RowControls& rc);
  void SliderMoved(RowControls& rc);
  void SpinEdited(RowControls& rc);
  void SpinStepped(RowControls& rc);
  void Finish(int refresh);
  RowControls* Find(SettingsField field);
  std::string Text(std::string_view key) const;

  Session& session_;
  Settings draft_;
  std::vector<RowControls> rows_;
  std::vector<wxPanel*> pages_;
  std::vector<Part> parts_;
  wxListBox* page_list_ = nullptr;
  wxStaticText* header_ = nullptr;
  int page_ = 0;
  bool loading_ = false;
  PreferencesOutcome outcome_;
};

// Opens the dialog modal on the page `PreferencesPage` names, which is reset
// to 0, and returns how it ended.
PreferencesOutcome ShowPreferences(wxWindow* parent, Session& session);

}  // namespace pictavo::gui
