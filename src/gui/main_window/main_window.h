#pragma once

// The main window: menu bar, toolbar, file list, output-folder and
// output-format boxes with their small buttons, the Convert button and the
// status bar. Commands come from the command table; those of later work
// (adding, import and export, converting, preferences) are present and do
// nothing yet. `Updates` asks the update server off the window's thread.

#include <wx/frame.h>

#include <functional>
#include <memory>
#include <string>

#include "gui/face/session.h"
#include "gui/main_window/commands.h"
#include "gui/updates/background_check.h"

class wxBitmapButton;
class wxBitmapComboBox;
class wxListCtrl;
class wxListEvent;
class wxToolBar;

namespace pictavo::gui {

struct PreferencesOutcome;

// The toolkit id of a command: the command number above wx's own ids.
int ToolkitId(CommandId id);

class MainWindow : public wxFrame {
 public:
  // Builds the window hidden, at the settings' position and inner size.
  explicit MainWindow(Session& session);

  // The steps after building: maximise when the settings say so, fill the
  // boxes, run New, show, lay out once.
  void ShowAfterBuild();

  // Rebuilds the menu bar and the toolbar (after a theme or icon-size change).
  void BuildMenuBar();
  void BuildToolbar();
  // Sets the images of the Convert button, the small buttons and the box
  // entries again from the session's image slots.
  void ReapplyImages();
  // After the preferences dialog: rebuilds what its theme or icon-size change
  // needs, then takes its output format and refreshes the folder box.
  void ApplyPreferences(const PreferencesOutcome& outcome);
  // Refills the output-folder box from the folder history.
  void RefillFolderBox();
  void FillFormatBox();

  // The single status-bar field.
  void ShowStatus(const std::string& text);
  // Runs a command as its menu item, button or shortcut would.
  void RunCommand(CommandId id);
  // New: empty box text and list, a fresh run state, "Ready", focus to the list.
  void RunNew();

  // Called with every command the window dispatches (after it ran).
  std::function<void(CommandId)> on_command;

  wxListCtrl* file_list() const { return list_; }
  wxBitmapComboBox* folder_box() const { return folder_box_; }
  wxBitmapComboBox* format_box() const { return format_box_; }
  wxBitmapButton* convert_button() const { return convert_; }
  wxBitmapButton* folder_button() const { return folder_button_; }
  wxBitmapButton* format_button() const { return format_button_; }
  Session& session() { return session_; }
  const BackgroundUpdateCheck& update_check() const { return *update_check_; }

 private:
  void BuildControls();
  void OnCommand(wxCommandEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnListSize(wxSizeEvent& event);
  void OnListRightClick(wxListEvent& event);
  void OnFolderBox(wxCommandEvent& event);
  void OnFormatBox(wxCommandEvent& event);
  bool ListHasFocus() const;
  void SelectAllRows();
  void DeleteSelectedRows();
  void CopySelectedRows();
  std::string Text(std::string_view group, std::string_view key) const;

  Session& session_;
  wxToolBar* toolbar_ = nullptr;
  wxListCtrl* list_ = nullptr;
  wxBitmapComboBox* folder_box_ = nullptr;
  wxBitmapComboBox* format_box_ = nullptr;
  wxBitmapButton* folder_button_ = nullptr;
  wxBitmapButton* format_button_ = nullptr;
  wxBitmapButton* convert_ = nullptr;
  // Last member: a running check is stopped before anything else goes.
  std::unique_ptr<BackgroundUpdateCheck> update_check_;
};

}  // namespace pictavo::gui
