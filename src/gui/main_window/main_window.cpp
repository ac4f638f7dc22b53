/*
 * Builds and drives the main frame: a menu bar, a toolbar, and a two-column panel with the file
 * list and Convert button above the output-folder and output-format boxes and their small buttons.
 * All labels and icons come from the command table, the session's message texts and its image
 * slots. Each menu item, toolbar tool and small button sends its command's toolkit id, which
 * OnCommand maps back through FindCommand to RunCommand; the list's double-click reaches
 * RunCommand directly. The list draws rows_, and the two boxes are filled from BoxEntries and
 * write the user's choice back into the run state and settings. Bar heights are stored in settings
 * as the bars are built, and the geometry is saved on close.
 */
#include "gui/main_window/main_window.h"

#include <wx/bmpbuttn.h>
#include <wx/bmpcbox.h>
#include <wx/clipbrd.h>
#include <wx/dnd.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>

#include "gui/dialogs/about_box.h"
#include "gui/dialogs/addresses.h"
#include "gui/dialogs/converter_dialog.h"
#include "gui/dialogs/shell_open.h"
#include "gui/face/images.h"
#include "gui/input_list/list_rows.h"
#include "gui/main_window/box_entries.h"
#include "gui/main_window/window_state.h"
#include "gui/preferences/preferences_dialog.h"
#include "gui/run/convert_command.h"
#include "gui/themes/theme_config.h"
#include "platform/files.h"

namespace pictavo::gui {
namespace {

// Client-size floor; the constructor also raises stored sizes to it.
constexpr int kMinWidth = 510, kMinHeight = 330;
constexpr int kMargin = 10;
// Side of the Convert button and minimum width of the grid's right-hand column.
constexpr int kConvertSide = 100;
constexpr int kMenuIconSize = 16;
// The file list's column is 30 pixels narrower than the list (290 of 320).
constexpr int kColumnInset = 30;

// Converts with an explicit length, so string views that lack a terminator convert correctly.
wxString FromUtf8(std::string_view text) {
  return wxString::FromUTF8(text.data(), text.size());
}

// Paths dropped on the window, taken up once the drop itself has ended (a
// progress window must not run inside the toolkit's drop handler).
class PathDrop : public wxFileDropTarget {
 public:
  explicit PathDrop(MainWindow& window) : window_(window) {}
  // Returning false tells the toolkit the drop was refused.
  bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) override {
    // A drop while a progress window is open would start a second task.
    if (window_.task_running() || !window_.IsEnabled()) return false;
    std::vector<std::string> paths;
    for (const wxString& name : names) paths.push_back(name.utf8_string());
    if (paths.empty()) return false;
    // The paths are copied and the work is deferred with CallAfter, so the drop handler returns
    // before TakeDroppedPaths can open a progress window.
    window_.CallAfter([window = &window_, paths] { window->TakeDroppedPaths(paths); });
    return true;
  }

 private:
  MainWindow& window_;
};

}  // namespace

// Shifts command numbers above wxID_HIGHEST so they cannot clash with stock ids: New (0) becomes
// wxID_HIGHEST+1 and About (24) becomes wxID_HIGHEST+25. OnCommand subtracts ToolkitId(New) to get
// the number back.
int ToolkitId(CommandId id) {
  return wxID_HIGHEST + 1 + static_cast<int>(id);
}

MainWindow::MainWindow(Session& session)
    : wxFrame(nullptr, wxID_ANY, FromUtf8(TitleString()),
              wxPoint(session.context.settings.X, session.context.settings.Y), wxDefaultSize,
              wxDEFAULT_FRAME_STYLE),
      session_(session) {
  const Settings& settings = session_.context.settings;
  // The menu bar, toolbar and status bar are built before the controls, and each stores its height
  // in settings as it goes. The client size is set only after BuildControls has installed the
  // sizers.
  BuildMenuBar();
  BuildToolbar();
  CreateStatusBar(1);
  session_.context.settings.StatusHeight = GetStatusBar()->GetSize().y;
  BuildControls();
  SetMinClientSize(wxSize(kMinWidth, kMinHeight));
  // Example: a stored width of 400 with the 510 minimum gives 510. The stored position was already
  // used when the frame was created.
  SetClientSize(std::max(settings.Width, kMinWidth), std::max(settings.Height, kMinHeight));

  // The update check reports through this callback, which shows the outcome with the session's
  // messages.
  update_check_ =
      std::make_unique<BackgroundUpdateCheck>(*this, [this](const UpdateCheckOutcome& outcome) {
        ShowUpdateOutcome(this, session_.context.messages, outcome);
      });

  // Menu items, toolbar tools (which send menu events) and buttons all share one handler.
  Bind(wxEVT_MENU, &MainWindow::OnCommand, this);
  Bind(wxEVT_BUTTON, &MainWindow::OnCommand, this);
  Bind(wxEVT_CLOSE_WINDOW, &MainWindow::OnClose, this);
  // Both the frame and the list accept drops, because the list covers most of the frame.
  SetDropTarget(new PathDrop(*this));
  list_->SetDropTarget(new PathDrop(*this));
}

std::string MainWindow::Text(std::string_view group, std::string_view key) const {
  return session_.context.messages.Text(group, key);
}

// Also rebuilds the whole bar when a theme changes. Null slots become separators, and each item
// gets its "Menu" text, its shortcut after a tab and a 16-pixel icon found by the command's key.
void MainWindow::BuildMenuBar() {
  auto* bar = new wxMenuBar;
  for (const MenuLayout& layout : MenuBarLayout()) {
    auto* menu = new wxMenu;
    for (const Slot command : layout.items) {
      if (command == nullptr) {
        menu->AppendSeparator();
        continue;
      }
      auto* item = new wxMenuItem(menu, ToolkitId(command->id),
                                  FromUtf8(MenuLabel(Text("Menu", command->text_key), *command)));
      item->SetBitmap(
          BitmapFromPng(session_.images.menu_icons[std::string(command->key)], kMenuIconSize));
      menu->Append(item);
    }
    bar->Append(menu, FromUtf8(Text("Menu", layout.title_key)));
  }
  // SetMenuBar frees the menu bar built before.
  SetMenuBar(bar);
  session_.context.settings.MenuHeight = bar->GetSize().y;
}

void MainWindow::BuildToolbar() {
  // On a rebuild, the old toolbar is detached from the frame before it is destroyed, so
  // CreateToolBar can attach a fresh one.
  if (toolbar_ != nullptr) {
    SetToolBar(nullptr);
    toolbar_->Destroy();
  }
  // The icon size follows the UI size setting, and each bitmap is scaled to it.
  const int size = ToolbarIconSize(session_.context.settings.UISize);
  toolbar_ = CreateToolBar(wxTB_HORIZONTAL | wxTB_FLAT);
  toolbar_->SetToolBitmapSize(wxSize(size, size));
  for (const Slot command : ToolbarLayout()) {
    if (command == nullptr) {
      toolbar_->AddSeparator();
      continue;
    }
    const wxString tip = FromUtf8(Text("Menu", command->text_key));
    // The translated text serves as both the tool's label and its tooltip.
    toolbar_->AddTool(ToolkitId(command->id), tip,
                      BitmapFromPng(session_.images.toolbar_icons[std::string(command->key)], size),
                      tip);
  }
  toolbar_->Realize();
  session_.context.settings.ToolbarHeight = toolbar_->GetSize().y;
}

void MainWindow::BuildControls() {
  auto* panel = new wxPanel(this);
  // The view is given rows_ itself; after changing rows_, the code calls RowsChanged to make it
  // redraw.
  list_ = new RowsView(panel, rows_);
  list_->SetDoubleBuffered(true);
  // 290 is only the starting width; OnListSize then keeps the column 30 pixels narrower than the
  // list.
  list_->AppendColumn(FromUtf8(Text("General", "Filename")), wxLIST_FORMAT_LEFT, 290);

  // Placeholder 16-pixel bitmaps; ReapplyImages sets the real ones at the end of BuildControls.
  auto small_button = [&](CommandId id, std::string_view tip_key) {
    auto* button = new wxBitmapButton(panel, ToolkitId(id), wxBitmap(kMenuIconSize, kMenuIconSize),
                                      wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    button->SetToolTip(FromUtf8(Text("Menu", tip_key)));
    return button;
  };
  // Read-only boxes: the user can pick entries but cannot type text.
  folder_box_ = new wxBitmapComboBox(panel, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                     wxDefaultSize, 0, nullptr, wxCB_READONLY);
  format_box_ = new wxBitmapComboBox(panel, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                     wxDefaultSize, 0, nullptr, wxCB_READONLY);
  folder_button_ = small_button(CommandId::OutFolder, "Select Output Folder");
  format_button_ = small_button(CommandId::OutFormat, "Output Format Options");
  convert_ = new wxBitmapButton(panel, ToolkitId(CommandId::Convert), wxBitmap(64, 64));
  convert_->SetMinSize(wxSize(kConvertSide, kConvertSide));
  convert_->SetToolTip(FromUtf8(Text("Menu", "Convert")));

  // Two columns: the list and the boxes grow with the window; the Convert
  // button and the small buttons keep the right-hand column of 100 pixels.
  auto* grid = new wxFlexGridSizer(2, wxSize(kMargin, 4));
  // Column 0 and row 0 take all extra space, so the list grows both ways while the boxes only
  // widen.
  grid->AddGrowableCol(0, 1);
  grid->AddGrowableRow(0, 1);
  grid->Add(list_, wxSizerFlags().Expand());
  grid->Add(convert_, wxSizerFlags().Top());
  grid->Add(new wxStaticText(panel, wxID_ANY, FromUtf8(Text("General", "Output Folder"))),
            wxSizerFlags().Bottom().Border(wxTOP, 2));
  // Each label has an empty cell on its right so that every control stays in its column.
  grid->AddSpacer(0);
  grid->Add(folder_box_, wxSizerFlags().Expand());
  grid->Add(folder_button_, wxSizerFlags().CenterVertical());
  grid->Add(new wxStaticText(panel, wxID_ANY, FromUtf8(Text("General", "Output Format"))),
            wxSizerFlags().Bottom().Border(wxTOP, 2));
  grid->AddSpacer(0);
  grid->Add(format_box_, wxSizerFlags().Expand());
  grid->Add(format_button_, wxSizerFlags().CenterVertical());
  grid->SetItemMinSize(convert_, kConvertSide, kConvertSide);

  auto* outer = new wxBoxSizer(wxVERTICAL);
  outer->Add(grid, wxSizerFlags(1).Expand().Border(wxALL, kMargin));
  panel->SetSizer(outer);
  auto* frame_sizer = new wxBoxSizer(wxVERTICAL);
  frame_sizer->Add(panel, wxSizerFlags(1).Expand());
  SetSizer(frame_sizer);

  // The Convert column is 100 pixels wide whatever the small buttons need.
  grid->GetChildren()[1]->SetMinSize(kConvertSide, kConvertSide);

  // Resizing the list also resizes its only column.
  list_->Bind(wxEVT_SIZE, &MainWindow::OnListSize, this);
  list_->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &MainWindow::OnListRightClick, this);
  // Below the last row the list may report no item: the menu still opens
  // there when rows are selected, once, whether the list reported it or not.
  list_->RowsWindow()->Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& event) {
    // wxNOT_FOUND marks a click on empty space. The deferred call then opens the menu unless a
    // list event already did, because OnListRightClick clears menu_pending_.
    int flags = 0;
    if (list_->HitTest(event.GetPosition(), flags) == wxNOT_FOUND) {
      menu_pending_ = true;
      CallAfter([this] {
        wxListEvent unused;
        if (menu_pending_) OnListRightClick(unused);
      });
    }
    // Skip lets the list handle the click too, so a click on a row can still raise its own
    // right-click event.
    event.Skip();
  });
  // A double-click anywhere in the list, on a row or below the last, adds.
  // The rows are drawn by the list's inner window, which gets the mouse.
  list_->RowsWindow()->Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent&) {
    // Deferred, so the add chooser opens after the mouse event has finished.
    CallAfter([this] { RunCommand(CommandId::Add); });
  });
  folder_box_->Bind(wxEVT_COMBOBOX, &MainWindow::OnFolderBox, this);
  format_box_->Bind(wxEVT_COMBOBOX, &MainWindow::OnFormatBox, this);
  session_.context.settings.ListHeight = 100;
  ReapplyImages();
}

// Uses at() for these five keys, so a slot set lacking any of them throws std::out_of_range.
// Existing box entries get the new icon without changing their text or selection.
void MainWindow::ReapplyImages() {
  const ImageSlots& images = session_.images;
  convert_->SetBitmap(BitmapFromPng(images.buttons.at("Convert")));
  folder_button_->SetBitmap(BitmapFromPng(images.menu_icons.at("OutFolder"), kMenuIconSize));
  format_button_->SetBitmap(BitmapFromPng(images.menu_icons.at("OutFormat"), kMenuIconSize));
  const wxBitmap folder = BitmapFromPng(images.menu_icons.at("FavFolder"), kMenuIconSize);
  for (unsigned i = 0; i < folder_box_->GetCount(); ++i) folder_box_->SetItemBitmap(i, folder);
  const wxBitmap format = BitmapFromPng(images.menu_icons.at("New"), kMenuIconSize);
  for (unsigned i = 0; i < format_box_->GetCount(); ++i) format_box_->SetItemBitmap(i, format);
}

// Does nothing unless the dialog stored settings. Refresh 1 reloads every image for a new theme
// and rebuilds both bars; refresh 2 reloads only toolbar icons and rebuilds the toolbar; any
// non-zero value then lays the window out again.
void MainWindow::ApplyPreferences(const PreferencesOutcome& outcome) {
  if (!outcome.stored) return;
  if (outcome.refresh == 1) {
    // A new theme starts from the built-in images, so that none of the old
    // theme's pictures stays where the new one has none.
    session_.images = BuiltInImages();
    ApplyThemeImages(session_, {});
    BuildMenuBar();
    BuildToolbar();
    ReapplyImages();
  } else if (outcome.refresh == 2) {
    session_.images.toolbar_icons = BuiltInImages().toolbar_icons;
    // Only toolbar icons are taken from the theme, so buttons and menu icons stay as they were.
    ApplyThemeImages(session_, {.buttons = false, .menu_icons = false, .toolbar_icons = true});
    BuildToolbar();
  }
  if (outcome.refresh != 0) {
    Layout();
    SendSizeEvent();
  }
  // The format box is refilled every time, because the enabled formats or the chosen format may
  // have changed.
  FillFormatBox();
  // Refills only when the entry count differs from Out Folders Number: 5 entries with the setting
  // now at 3 gives at most 3 entries.
  if (static_cast<int>(folder_box_->GetCount()) != session_.context.settings.OutFoldersNumber) {
    RefillFolderBox();
  }
}

void MainWindow::RefillFolderBox() {
  const Settings& settings = session_.context.settings;
  // With no history, this returns before clearing, so the single blank entry from ShowAfterBuild
  // stays in the box.
  if (settings.RecentOutFolders.empty()) return;
  // Selects the entry equal to the current output folder, or else entry 0.
  const BoxEntries entries = FolderHistoryEntries(settings, session_.context.run.OutputFolder);
  const wxBitmap icon = BitmapFromPng(session_.images.menu_icons.at("FavFolder"), kMenuIconSize);
  folder_box_->Clear();
  for (const std::string& folder : entries.texts) folder_box_->Append(FromUtf8(folder), icon);
  if (!entries.texts.empty()) folder_box_->SetSelection(entries.selected);
}

void MainWindow::FillFormatBox() {
  const BoxEntries entries =
      OutputFormatEntries(session_.context.formats, session_.context.settings.OutputFormat);
  const wxBitmap icon = BitmapFromPng(session_.images.menu_icons.at("New"), kMenuIconSize);
  format_box_->Clear();
  for (size_t i = 0; i < entries.texts.size(); ++i) {
    // Each entry's data is its index among the enabled output formats, stored as a pointer-sized
    // integer and read back by OnFormatBox.
    format_box_->Append(FromUtf8(entries.texts[i]), icon,
                        reinterpret_cast<void*>(static_cast<intptr_t>(entries.data[i])));
  }
  if (!entries.texts.empty()) format_box_->SetSelection(entries.selected);
}

void MainWindow::ShowAfterBuild() {
  if (session_.context.settings.IsMaximized != 0) Maximize();
  // An empty history gets one blank entry, so the box has an item.
  if (session_.context.settings.RecentOutFolders.empty()) {
    folder_box_->Append(wxEmptyString,
                        BitmapFromPng(session_.images.menu_icons.at("FavFolder"), kMenuIconSize));
  }
  FillFormatBox();
  // RunNew fills the folder box and resets the run state before the window first appears.
  RunNew();
  Show();
  Layout();
}

void MainWindow::ShowStatus(const std::string& text) {
  SetStatusText(FromUtf8(text));
}

void MainWindow::RunNew() {
  // Refilled while the old OutputFolder is still set; the selection is dropped below.
  RefillFolderBox();
  ResetRunState(session_.context);
  session_.context.run.PreferencesPage = 0;
  rows_.clear();
  // Selection is cleared on all rows before the row count drops, as in ShowNewInputs.
  list_->SetItemState(-1, 0, wxLIST_STATE_SELECTED);
  list_->RowsChanged();
  // The box is read-only: an empty text means no entry chosen.
  folder_box_->SetSelection(wxNOT_FOUND);
  session_.context.run.OutputFolder.clear();
  ShowStatus(Text("General", "Ready"));
  list_->SetFocus();
}

bool MainWindow::ListHasFocus() const {
  const wxWindow* focus = FindFocus();
  // After a click, focus can sit in the list's inner rows window, so both windows count. Copy,
  // Delete and Select All act only in this case.
  return focus != nullptr && (focus == list_ || focus == list_->RowsWindow());
}

std::vector<std::size_t> MainWindow::SelectedRows() const {
  std::vector<std::size_t> selected;
  // Walks the selected rows in ascending order; -1 both starts the walk at the top and ends it.
  for (long row = list_->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row != -1;
       row = list_->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
    selected.push_back(static_cast<std::size_t>(row));
  }
  return selected;
}

void MainWindow::SelectRow(std::size_t row) {
  const long item = static_cast<long>(row);
  list_->SetItemState(item, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                      wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  list_->EnsureVisible(item);
}

void MainWindow::SelectAllRows() {
  if (rows_.empty()) return;
  list_->SetItemState(-1, 0, wxLIST_STATE_SELECTED);
  // -1 applies the state to every row.
  list_->SetItemState(-1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

void MainWindow::DeleteSelectedRows() {
  if (rows_.empty()) return;
  const std::vector<std::size_t> selected = SelectedRows();
  if (selected.empty()) return;
  // The row to select next is worked out from the old count and selection, before any rows are
  // removed.
  const std::optional<std::size_t> next = SelectionAfterDelete(rows_.size(), selected);
  // A row and its input entry go together, so that a path deleted here can
  // be added again and is not converted.
  session_.context.inputs.Remove(RemoveRows(rows_, selected));
  list_->SetItemState(-1, 0, wxLIST_STATE_SELECTED);
  list_->RowsChanged();
  if (next) SelectRow(*next);
  list_->Refresh();
}

void MainWindow::CopySelectedRows() {
  if (rows_.empty()) return;
  const std::string text = CopyText(rows_, SelectedRows());
  // Nothing is copied when the text is empty or the clipboard cannot be opened; every successful
  // Open is followed by Close.
  if (text.empty() || !wxTheClipboard->Open()) return;
  wxTheClipboard->Clear();
  wxTheClipboard->SetData(new wxTextDataObject(FromUtf8(text)));
  wxTheClipboard->Close();
}

void MainWindow::RunCommand(CommandId id) {
  switch (id) {
    case CommandId::New:
      RunNew();
      break;
    case CommandId::Exit:
      Close();
      break;
    case CommandId::Add:
      OpenAddChooser();
      break;
    case CommandId::OutFolder:
      ChooseOutputFolder();
      break;
    case CommandId::ImportFiles:
      ImportList();
      break;
    case CommandId::ExportFiles:
      ExportList();
      break;
    case CommandId::Copy:
      if (ListHasFocus()) CopySelectedRows();
      break;
    case CommandId::Delete:
      if (ListHasFocus()) DeleteSelectedRows();
      break;
    case CommandId::SelectAll:
      if (ListHasFocus()) SelectAllRows();
      break;
    case CommandId::OutFormat:
      // Sets the page the preferences dialog opens on; the Preferences command leaves
      // PreferencesPage unchanged.
      session_.context.run.PreferencesPage = 3;
      ApplyPreferences(ShowPreferences(this, session_));
      break;
    case CommandId::Preferences:
      ApplyPreferences(ShowPreferences(this, session_));
      break;
    case CommandId::CustomConverter:
      ShowConverterDialog(this, session_.context);
      break;
    case CommandId::Help:
      OpenWithShell(ManualPath(session_.context.run.ProgramFolder));
      break;
    case CommandId::Email:
      OpenWithShell(FeedbackMailLink());
      break;
    case CommandId::Web:
      OpenWithShell(std::string(kHomePageAddress));
      break;
    case CommandId::Updates:
      update_check_->Start();
      break;
    case CommandId::About:
      ShowAboutBox(this, session_);
      break;
    case CommandId::Convert:
      RunConvertCommand(*this);
      break;
    default:
      break;
  }
  // on_command runs after every command, including those that do nothing here.
  if (on_command) on_command(id);
}

void MainWindow::OnCommand(wxCommandEvent& event) {
  // Recovers the command number from the toolkit id. Ids that match no command are skipped, so
  // other handlers can take them.
  const Command* command = FindCommand(event.GetId() - ToolkitId(CommandId::New));
  if (command == nullptr) {
    event.Skip();
    return;
  }
  RunCommand(command->id);
}

// The close is never vetoed. Geometry is saved as position and client size, the same measures the
// constructor restores, and then the frame destroys itself.
void MainWindow::OnClose(wxCloseEvent&) {
  WindowGeometry geometry;
  geometry.maximized = IsMaximized();
  geometry.minimized = IsIconized();
  const wxPoint position = GetPosition();
  const wxSize inner = GetClientSize();
  geometry.x = position.x;
  geometry.y = position.y;
  geometry.width = inner.x;
  geometry.height = inner.y;
  StoreWindowState(geometry, session_.context.settings);
  Destroy();
}

void MainWindow::OnListSize(wxSizeEvent& event) {
  // Example: a list 320 pixels wide gives a 290-pixel column; below 80 pixels the column stays at
  // 50.
  list_->SetColumnWidth(0, std::max(event.GetSize().x - kColumnInset, 50));
  event.Skip();
}

void MainWindow::OnListRightClick(wxListEvent&) {
  // The flag is cleared first, so the deferred call from an empty-space click does not open a
  // second menu. The menu opens only when rows are selected.
  menu_pending_ = false;
  if (list_->GetSelectedItemCount() == 0) return;
  wxMenu menu;
  for (const Slot command : ListMenuLayout()) {
    if (command == nullptr) {
      menu.AppendSeparator();
      continue;
    }
    auto* item = new wxMenuItem(&menu, ToolkitId(command->id),
                                FromUtf8(MenuLabel(Text("Menu", command->text_key), *command)));
    item->SetBitmap(
        BitmapFromPng(session_.images.menu_icons[std::string(command->key)], kMenuIconSize));
    menu.Append(item);
  }
  // Blocks until the menu closes; a chosen item arrives as a menu event at OnCommand.
  PopupMenu(&menu);
}

void MainWindow::OnFolderBox(wxCommandEvent&) {
  // The box text becomes the output folder; since the box is read-only, the text comes from one of
  // its entries.
  session_.context.run.OutputFolder = folder_box_->GetValue().utf8_string();
}

void MainWindow::OnFormatBox(wxCommandEvent&) {
  const int selected = format_box_->GetSelection();
  if (selected == wxNOT_FOUND) return;
  // The client data holds the format's index. An index outside the current enabled list leaves the
  // setting unchanged.
  const auto index = reinterpret_cast<intptr_t>(format_box_->GetClientData(selected));
  const std::vector<std::string>& enabled = session_.context.formats.EnabledOutputFormats;
  if (index >= 0 && static_cast<size_t>(index) < enabled.size()) {
    session_.context.settings.OutputFormat = enabled[index];
  }
}

}  // namespace pictavo::gui
