#pragma once

// The main window: menu bar, toolbar, file list, output-folder and
// output-format boxes with their small buttons, the Convert button and the
// status bar. Commands come from the command table. `Updates` asks the
// update server off the window's thread.

#include <wx/frame.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/face/session.h"
#include "gui/input_list/rows_view.h"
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

  // The input list's side of the window (input_commands.cpp). Each returns
  // with the focus back on the window.
  // The "Add" chooser, then adding files or a folder as chosen.
  void OpenAddChooser();
  // The open chooser (several files); true when a file was added.
  bool AddFiles();
  // The folder chooser, then the folder's import; true when one was imported.
  bool AddFolder();
  // Imports the tree of InputPath under its progress window.
  void ImportFolderWithProgress();
  // Imports a chosen list file under its progress window; true when one was.
  bool ImportList();
  // Writes the rows to a chosen list file under its progress window.
  void ExportList();
  void ChooseOutputFolder();
  // Paths dropped on the window or given to window mode: each folder is
  // imported under its progress window, then every path is offered to
  // AddInputFile.
  void TakeDroppedPaths(const std::vector<std::string>& paths);
  // The window side of AddInputFile for every input entry added since the
  // last call: its row is appended, and an empty output-folder box gets the
  // default output folder. Reads the input list under the job lock, so it
  // may run while an import adds to it.
  void ShowNewInputs();

  // Rows with no input entry behind them: the screenshot's sample content.
  void ShowSampleRows(const std::vector<std::string>& paths);

  // True while an import or export runs under its progress window.
  bool task_running() const { return task_running_; }

  // The rows of the file list, in the order they were added.
  const std::vector<std::string>& rows() const { return rows_; }
  std::vector<std::size_t> SelectedRows() const;

  // Called with every command the window dispatches (after it ran).
  std::function<void(CommandId)> on_command;

  RowsView* file_list() const { return list_; }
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
  void SelectRow(std::size_t row);
  // Raises the window and gives the file list the focus after a modal window.
  void TakeFocusBack();
  std::string Text(std::string_view group, std::string_view key) const;

  Session& session_;
  wxToolBar* toolbar_ = nullptr;
  std::vector<std::string> rows_;
  RowsView* list_ = nullptr;
  // A right-click below the rows waits for the list's own report of it.
  bool menu_pending_ = false;
  // An import or export runs: nothing may start another task meanwhile.
  bool task_running_ = false;
  wxBitmapComboBox* folder_box_ = nullptr;
  wxBitmapComboBox* format_box_ = nullptr;
  wxBitmapButton* folder_button_ = nullptr;
  wxBitmapButton* format_button_ = nullptr;
  wxBitmapButton* convert_ = nullptr;
  // Last member: a running check is stopped before anything else goes.
  std::unique_ptr<BackgroundUpdateCheck> update_check_;
};

}  // namespace pictavo::gui
