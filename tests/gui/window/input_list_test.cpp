// The file list on a real display: adding files and folders, drops, list
// files imported and exported under their progress windows, Copy, Delete and
// the choosers themselves.

#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/bmpcbox.h>
#include <wx/clipbrd.h>
#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/dnd.h>
#include <wx/filedlg.h>
#include <wx/gauge.h>
#include <wx/modalhook.h>
#include <wx/statusbr.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

#include "batch/collection/input_collection.h"
#include "formats/open_filter.h"
#include "gui/input_list/choosers.h"
#include "gui/input_list/task_progress.h"
#include "gui/main_window/box_entries.h"
#include "recorders.h"
#include "window_fixture.h"

namespace pictavo::gui {
namespace {

using Clock = std::chrono::steady_clock;

// Saves the whole screen as `name`.png in the folder PICTAVO_TEST_SHOTS
// names, for a person to look at; nothing when it is not set. The X server's
// own picture, taken by ImageMagick's import, after the window has drawn.
void SaveScreen(const std::string& name) {
  // Only a note is added when the command fails, so a missing import tool does not stop the test.
  // Pump(100) first lets the windows finish drawing. The path is put in single quotes for the
  // shell so that spaces in it survive.
  const char* folder = std::getenv("PICTAVO_TEST_SHOTS");
  if (folder == nullptr || *folder == '\0') return;
  Pump(100);
  const std::string command = "import -display " + DisplayName() + " -window root '" +
                              std::string(folder) + "/" + name + ".png'";
  if (std::system(command.c_str()) != 0) ADD_FAILURE() << "could not run: " << command;
}

// What a modal window looked like while it was open.
struct SeenWindow {
  wxString title;
  wxSize inner;
  Clock::time_point first;
  Clock::time_point last;
  bool seen = false;
};

// Watches the modal windows opened while it lives, every 5 ms, and may act
// on them once through `act` (which returns true when it acted).
class ModalWatch {
 public:
  // The timer only fires while events are handled, that is inside a modal loop or a Pump, so
  // windows are seen only then.
  explicit ModalWatch(std::function<bool(wxDialog&)> act = {}) : act_(std::move(act)) {
    timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); });
    timer_.Start(5);
  }
  const std::vector<SeenWindow>& windows() const { return windows_; }

 private:
  void Tick() {
    // Null means no modal window; resetting current_ makes a later window count as new even if it
    // reuses the same address.
    wxDialog* dialog = OpenModalDialog();
    if (dialog == nullptr) {
      current_ = nullptr;
      return;
    }
    if (dialog != current_) {
      current_ = dialog;
      // A record is pushed before current_ is set to a window, so back() below always has an
      // element.
      windows_.push_back({dialog->GetTitle(), dialog->GetClientSize(), Clock::now(), {}, true});
    }
    windows_.back().last = Clock::now();
    // act_ is tried on every tick until it returns true once, then never again.
    if (act_ && !acted_ && act_(*dialog)) acted_ = true;
  }
  std::function<bool(wxDialog&)> act_;
  wxTimer timer_;
  wxDialog* current_ = nullptr;
  std::vector<SeenWindow> windows_;
  bool acted_ = false;
};

class InputListTest : public WindowTest {
 protected:
  // The chooser answers are cleared before the base teardown, so a later test starts with the real
  // choosers.
  void TearDown() override {
    SetFileAnswer(nullptr);
    SetFolderAnswer(nullptr);
    WindowTest::TearDown();
  }

  // `count` documents (one byte each) named <stem>NNNNN.psd in the folder
  // `relative` (ending in "/") of the scratch folder.
  std::vector<std::string> Documents(const std::string& relative, int count,
                                     const std::string& stem = "doc") {
    // Names are zero-padded to five digits: stem "top" and i = 1 give "top00001.psd", so byte
    // order matches creation order.
    const std::string folder = scratch_.MakeFolder(relative);
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "%s%05d.psd", stem.c_str(), i);
      paths.push_back(folder + name);
      std::ofstream(paths.back(), std::ios::binary) << 'x';
    }
    return paths;
  }

  // Adds the paths as chosen files would be.
  void Add(MainWindow& window, const std::vector<std::string>& paths) {
    // Skips the choosers: each path goes into the session as a chosen file would, then the list is
    // told to show the new entries.
    for (const std::string& path : paths) AddInputFile(session_.context, path);
    window.ShowNewInputs();
  }

  void Select(MainWindow& window, const std::vector<long>& rows) {
    wxListCtrl* list = window.file_list();
    // Row -1 clears the selection on every row first; the Pump lets the selection and focus events
    // be handled.
    list->SetItemState(-1, 0, wxLIST_STATE_SELECTED);
    for (long row : rows) list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    list->SetFocus();
    Pump(100);
  }

  std::string Status(MainWindow& window) {
    return window.GetStatusBar()->GetStatusText().utf8_string();
  }

  std::vector<std::string> InputPaths() const {
    std::vector<std::string> paths;
    for (const InputEntry& entry : session_.context.inputs) paths.push_back(entry.path);
    return paths;
  }

  BoxRecorder boxes_;
};

// Twelve files are chosen: two are already listed and one is empty, so nine are appended and the
// list holds eleven rows; the first chosen file is third because the two listed files stay in
// front.
TEST_F(InputListTest, TwelveChosenFilesOfWhichTwoListedAndOneEmptyAppendNine) {
  MainWindow& window = Open();
  const std::string folder = scratch_.MakeFolder("in");
  std::vector<std::string> chosen = Documents("in/", 11);
  chosen.push_back(scratch_.WriteFile("in/empty.psd", ""));
  // Adding these first sets the output folder from the first file, which the later additions leave
  // alone.
  Add(window, {chosen[3], chosen[7]});
  ASSERT_EQ(window.rows().size(), 2u);
  // The first file added set the output folder: the file's own folder.
  EXPECT_EQ(window.folder_box()->GetValue().utf8_string(), folder);
  EXPECT_EQ(session_.context.run.OutputFolder, folder);
  EXPECT_EQ(HistoryEntry(session_.context.settings.RecentOutFolders, 0), folder);

  std::vector<FileRequest> requests;
  SetFileAnswer([&](const FileRequest& request) {
    requests.push_back(request);
    return chosen;
  });
  // The current input is where the chooser starts (checked below) and is cleared once the files
  // are added.
  session_.context.run.CurrentInput = chosen[0];
  EXPECT_TRUE(window.AddFiles());
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].kind, FileChooserKind::kOpenMany);
  EXPECT_EQ(requests[0].title, "Select Input Files");
  EXPECT_EQ(requests[0].start, chosen[0]);
  EXPECT_EQ(requests[0].wildcard,
            BuildOpenFilter(session_.context.formats, session_.context.messages));
  EXPECT_EQ(window.rows().size(), 11u);
  EXPECT_EQ(window.file_list()->GetItemCount(), 11);
  EXPECT_EQ(window.rows(), InputPaths());
  EXPECT_EQ(window.file_list()->GetItemText(2), wxString::FromUTF8(chosen[0]));
  EXPECT_TRUE(session_.context.run.CurrentInput.empty());
}

// The chooser has two bitmap buttons with the first focused, so Space presses it and the file
// answer adds three documents.
TEST_F(InputListTest, AddChooserOpensOnADoubleClickAndItsFirstButtonAddsFiles) {
  MainWindow& window = Open();
  const std::vector<std::string> chosen = Documents("in/", 3);
  SetFileAnswer([&](const FileRequest&) { return chosen; });
  wxString title;
  wxSize inner;
  std::vector<wxBitmapButton*> buttons;
  ModalDriver driver({[&](wxDialog& dialog) {
    title = dialog.GetTitle();
    inner = dialog.GetClientSize();
    for (wxWindow* child : dialog.GetChildren()) {
      if (auto* button = dynamic_cast<wxBitmapButton*>(child)) buttons.push_back(button);
    }
    SaveScreen("list-add-chooser");
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(wxWindow::FindFocus(), buttons[0]);
    wxUIActionSimulator().Char(WXK_SPACE);  // presses the focused first button
  }});
  // A double-click below the last row (the list is empty) opens the chooser.
  wxListCtrl* list = window.file_list();
  wxUIActionSimulator mouse;
  // 40 px in and 20 px above the bottom edge, a point below any row.
  mouse.MouseMove(list->GetScreenRect().GetPosition() + wxPoint(40, list->GetSize().y - 20));
  mouse.MouseDblClick();
  // The double-click is handled through events, so the test pumps until the three rows appear.
  EXPECT_TRUE(PumpUntil([&] { return window.rows().size() == 3; }, 4000));
  EXPECT_FALSE(driver.forced_closed());
  EXPECT_EQ(title, "Add Input Files...");
  EXPECT_GE(inner.x, 270);
  EXPECT_GE(inner.y, 160);
  EXPECT_TRUE(window.IsEnabled());
}

// Escape closes the chooser before any file is asked for, and focus goes back to the list's rows.
TEST_F(InputListTest, AddChooserClosesWithEscapeAndTheListGetsTheFocusBack) {
  MainWindow& window = Open();
  bool chosen = false;
  SetFileAnswer([&](const FileRequest&) {
    chosen = true;
    return std::vector<std::string>{};
  });
  ModalDriver driver({[](wxDialog&) { wxUIActionSimulator().Char(WXK_ESCAPE); }});
  window.RunCommand(CommandId::Add);  // returns once the chooser is closed
  EXPECT_FALSE(driver.forced_closed());
  EXPECT_FALSE(chosen);
  Pump(200);
  EXPECT_TRUE(window.IsEnabled());
  EXPECT_EQ(wxWindow::FindFocus(), window.file_list()->RowsWindow());
}

// Popup menus are counted through wxEVT_MENU_OPEN; the timer presses Escape every 400 ms so an
// open menu cannot hold the test. The second right-click, with nothing selected, must not raise
// the count.
TEST_F(InputListTest, RightClickBelowTheRowsShowsTheMenuOnceOnlyWithASelection) {
  MainWindow& window = Open();
  Add(window, Documents("in/", 2));
  int opened = 0;
  window.Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
    if (event.IsPopup()) ++opened;
    event.Skip();
  });
  wxTimer closer;
  closer.Bind(wxEVT_TIMER, [](wxTimerEvent&) { wxUIActionSimulator().Char(WXK_ESCAPE); });
  closer.Start(400);
  wxListCtrl* list = window.file_list();
  const wxPoint below = list->GetScreenRect().GetPosition() + wxPoint(40, list->GetSize().y - 15);
  Select(window, {1});
  wxUIActionSimulator mouse;
  mouse.MouseMove(below);
  mouse.MouseClick(wxMOUSE_BTN_RIGHT);
  Pump(1200);
  EXPECT_EQ(opened, 1);
  Select(window, {});
  mouse.MouseMove(below);
  mouse.MouseClick(wxMOUSE_BTN_RIGHT);
  Pump(900);
  EXPECT_EQ(opened, 1);
}

// The tree holds two top files and one sub-folder file; the dropped text file is not supported and
// top00000 is dropped twice, once inside the folder. The folder's import adds three, then the
// loose file is appended last, giving four rows.
TEST_F(InputListTest, DroppedFolderIsImportedFirstThenTheSupportedNewFiles) {
  MainWindow& window = Open();
  Documents("drop/tree/", 2, "top");
  Documents("drop/tree/sub/", 1, "deep");
  const std::string listed = scratch_.Path("drop/tree/top00000.psd");
  const std::string loose = scratch_.WriteFile("drop/loose.psd", "x");
  const std::string text = scratch_.WriteFile("drop/notes.txt", "x");
  // As dropped, the folder has no final slash; the stored input path and output folder get one.
  std::string folder = scratch_.Path("drop/tree");  // no final slash, as a drop gives it

  ModalWatch watch;
  auto* target = dynamic_cast<wxFileDropTarget*>(window.GetDropTarget());
  ASSERT_NE(target, nullptr);
  wxArrayString dropped;
  for (const std::string& path : {folder, loose, text, listed}) {
    dropped.push_back(wxString::FromUTF8(path));
  }
  // The drop target's handler is called directly, so no real drag is needed.
  EXPECT_TRUE(target->OnDropFiles(10, 10, dropped));
  EXPECT_TRUE(PumpUntil([&] { return window.rows().size() == 4; }, 5000));
  Pump(100);
  EXPECT_EQ(window.rows().size(), 4u);
  EXPECT_EQ(window.rows().back(), loose);
  EXPECT_EQ(window.rows(), InputPaths());
  EXPECT_EQ(session_.context.run.InputPath, folder + "/");
  // Folders before files in byte order: the sub-folder's file came first.
  EXPECT_EQ(session_.context.inputs[0].path, scratch_.Path("drop/tree/sub/deep00000.psd"));
  EXPECT_EQ(session_.context.inputs[0].subfolder, "sub/");
  EXPECT_EQ(session_.context.run.OutputFolder, folder + "/");
  EXPECT_EQ(Status(window), "Import complete, new files added: 3");
  ASSERT_EQ(watch.windows().size(), 1u);
  EXPECT_EQ(watch.windows()[0].title, "Importing");
  // A quick import stays in view for 700 ms after its task has ended.
  EXPECT_GE(watch.windows()[0].last - watch.windows()[0].first, std::chrono::milliseconds(650));
  EXPECT_TRUE(window.IsEnabled());
}

TEST_F(InputListTest, CopyOfRowsTwoAndFivePutsTheirPathsOnTheClipboard) {
  MainWindow& window = Open();
  const std::vector<std::string> paths = Documents("in/", 5);
  Add(window, paths);
  Select(window, {1, 4});
  window.RunCommand(CommandId::Copy);
  wxTextDataObject data;
  ASSERT_TRUE(wxTheClipboard->Open());
  const bool got = wxTheClipboard->GetData(data);
  wxTheClipboard->Close();
  ASSERT_TRUE(got);
  // Selected paths are joined by CR LF with none after the last.
  EXPECT_EQ(data.GetText().utf8_string(), paths[1] + "\r\n" + paths[4]);
}

TEST_F(InputListTest, DeletingTheLastTwoOfFiveSelectsTheNewLastRow) {
  MainWindow& window = Open();
  const std::vector<std::string> paths = Documents("in/", 5);
  Add(window, paths);
  Select(window, {3, 4});
  // Ctrl+Delete removes the selected rows; with rows 3 and 4 of five gone, the selection moves to
  // row 2, the new last row.
  wxUIActionSimulator().Char(WXK_DELETE, wxMOD_CONTROL);
  Pump(200);
  EXPECT_EQ(window.rows(), (std::vector<std::string>{paths[0], paths[1], paths[2]}));
  EXPECT_EQ(window.file_list()->GetItemCount(), 3);
  EXPECT_EQ(window.SelectedRows(), (std::vector<std::size_t>{2}));
  // The entries went with their rows: the paths may be added again.
  EXPECT_EQ(InputPaths(), window.rows());
  Add(window, {paths[4]});
  EXPECT_EQ(window.rows().back(), paths[4]);

  // Rows are now paths 0, 1, 2 and 4; deleting rows 0 and 2 leaves paths 1 and 4 with row 1
  // selected.
  Select(window, {0, 2});
  window.RunCommand(CommandId::Delete);
  EXPECT_EQ(window.rows(), (std::vector<std::string>{paths[1], paths[4]}));
  EXPECT_EQ(window.SelectedRows(), (std::vector<std::size_t>{1}));
}

// No answer is queued for the first export, so the overwrite question is not accepted and the list
// keeps its old text.
TEST_F(InputListTest, ExportAsksBeforeOverwritingAndNoLeavesTheFileAlone) {
  MainWindow& window = Open();
  const std::vector<std::string> paths = Documents("in/", 5);
  Add(window, paths);
  const std::string list = scratch_.WriteFile("lists/list.txt", "a good old list\r\n");
  std::vector<FileRequest> requests;
  SetFileAnswer([&](const FileRequest& request) {
    requests.push_back(request);
    return std::vector<std::string>{list};
  });

  window.RunCommand(CommandId::ExportFiles);
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].text, "The file already exist. Do you want to overwrite it?");
  EXPECT_EQ(scratch_.ReadFile("lists/list.txt"), "a good old list\r\n");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].kind, FileChooserKind::kSave);
  EXPECT_EQ(requests[0].title, "Export Input Files");
  EXPECT_EQ(requests[0].wildcard, "Text Files|*.txt;*.lst|All Files (*.*)|*.*");

  boxes_.QueueAnswer(wxID_YES);
  ModalWatch watch;
  window.RunCommand(CommandId::ExportFiles);
  // A Yes rewrites the file: these three leading bytes, then each path followed by CR LF, the last
  // one included.
  std::string expected = "\xEF\xBB\xBF";
  for (const std::string& path : paths) expected += path + "\r\n";
  EXPECT_EQ(scratch_.ReadFile("lists/list.txt"), expected);
  EXPECT_EQ(Status(window), "Export complete, entries saved: 5");
  ASSERT_FALSE(watch.windows().empty());
  EXPECT_EQ(watch.windows().back().title, "Exporting");
  EXPECT_EQ(session_.context.run.CurrentInput, list);
}

// With an empty list the export only warns and asks for no file; with rows, a name without
// extension gets ".txt", and the test expects reading the bare name to give empty text.
TEST_F(InputListTest, ExportToANameWithoutExtensionWritesTxtAndAnEmptyListOnlyWarns) {
  MainWindow& window = Open();
  window.RunCommand(CommandId::ExportFiles);
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].text,
            "No input file(s) found. Please, add valid file(s) and try again!");

  Add(window, Documents("in/", 2));
  const std::string out = scratch_.MakeFolder("lists") + "out";
  SetFileAnswer([&](const FileRequest&) { return std::vector<std::string>{out}; });
  window.RunCommand(CommandId::ExportFiles);
  // Still one box: the warning, as there was no file to overwrite.
  EXPECT_EQ(boxes_.boxes().size(), 1u);  // nothing to overwrite: no question
  EXPECT_EQ(scratch_.ReadFile("lists/out.txt").substr(0, 3), "\xEF\xBB\xBF");
  EXPECT_EQ(scratch_.ReadFile("lists/out"), "");
}

// The list has a blank line, a path padded with spaces, a folder holding two documents, a missing
// path and a last line without newline; the missing path adds nothing, so five rows result.
TEST_F(InputListTest, ImportedListFillsTheListUnderItsProgressWindow) {
  MainWindow& window = Open();
  const std::vector<std::string> files = Documents("in/", 3);
  Documents("folder/", 2, "f");
  const std::string list = scratch_.WriteFile(
      "list.txt", files[0] + "\n\n  " + files[1] + "  \n" + scratch_.Path("folder") + "\n" +
                      scratch_.Path("missing.psd") + "\n" + files[2]);
  std::vector<FileRequest> requests;
  SetFileAnswer([&](const FileRequest& request) {
    requests.push_back(request);
    return std::vector<std::string>{list};
  });
  session_.context.run.CurrentInput = files[0];
  // A look at the window while it stays after its task; a drop meanwhile
  // is refused rather than start a second task.
  const std::string late = scratch_.WriteFile("late.psd", "x");
  bool refused = false;
  bool disabled_meanwhile = false;
  // Acts only after the task has ended while its window still shows: the main window must be
  // disabled, and both a drop and TakeDroppedPaths must add nothing, as the five rows afterwards
  // show.
  ModalWatch watch([&](wxDialog&) {
    if (!session_.context.job.finished) return false;
    disabled_meanwhile = !window.IsEnabled();
    Pump(300);
    SaveScreen("list-import-progress");
    auto* target = dynamic_cast<wxFileDropTarget*>(window.GetDropTarget());
    refused = !target->OnDropFiles(5, 5, wxArrayString(1, wxString::FromUTF8(late)));
    window.TakeDroppedPaths({late});
    return true;
  });
  EXPECT_TRUE(window.ImportList());
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].kind, FileChooserKind::kOpenOne);
  EXPECT_EQ(requests[0].title, "Import Input Files From A List");
  // The chooser starts at list.txt in the folder of the current input.
  EXPECT_EQ(requests[0].start, scratch_.Path("in/list.txt"));
  EXPECT_TRUE(refused);
  EXPECT_TRUE(disabled_meanwhile);
  Pump(100);
  EXPECT_EQ(window.rows().size(), 5u);
  EXPECT_EQ(window.rows(), InputPaths());
  EXPECT_EQ(Status(window), "Import complete, new files added: 5");
  ASSERT_EQ(watch.windows().size(), 1u);
  EXPECT_EQ(watch.windows()[0].title, "Importing");
  EXPECT_GE(watch.windows()[0].inner.x, 300);
  EXPECT_TRUE(window.IsEnabled());
  EXPECT_TRUE(window.file_list()->RowsWindow()->HasFocus() || window.file_list()->HasFocus());
}

// The close box is pressed once progress reports a first item; with Yes queued the import stops,
// keeping all 20000 files of the first folder and none from the other two.
TEST_F(InputListTest, BreakingAnImportWithYesKeepsTheFilesFound) {
  MainWindow& window = Open();
  // The first folder is large enough to be in hand when the close box is
  // pressed; the task then stops before the next folder.
  Documents("big/", 20000);
  Documents("second/", 3);
  Documents("third/", 3);
  const std::string list =
      scratch_.WriteFile("list.txt", scratch_.Path("big") + "\n" + scratch_.Path("second") + "\n" +
                                         scratch_.Path("third") + "\n");
  SetFileAnswer([&](const FileRequest&) { return std::vector<std::string>{list}; });
  boxes_.QueueAnswer(wxID_YES);
  ModalWatch watch([&](wxDialog& dialog) {
    if (ReadProgress(session_.context.job).currentNumber < 1) return false;
    dialog.Close();  // the close box
    return true;
  });
  EXPECT_TRUE(window.ImportList());
  ASSERT_EQ(boxes_.boxes().size(), 1u);
  EXPECT_EQ(boxes_.boxes()[0].text, "Do you want to break the import?");
  EXPECT_EQ(window.rows().size(), 20000u);
  EXPECT_EQ(window.rows(), InputPaths());
  EXPECT_EQ(Status(window), "Import stopped");
}

TEST_F(InputListTest, ChosenOutputFolderLeadsTheHistoryAndTheBox) {
  // The history is tab-separated; the chosen folder goes in front and "/a/" becomes the second
  // entry.
  MainWindow& window = Open([](Settings& settings) { settings.RecentOutFolders = "/a/\t/b/"; });
  const std::string folder = scratch_.MakeFolder("out");
  std::string start_seen = "unset";
  SetFolderAnswer([&](const std::string& title, const std::string& start) {
    EXPECT_EQ(title, "Select Output Folder");
    start_seen = start;
    // The chooser's answer has no final slash; the stored folder has one.
    return folder.substr(0, folder.size() - 1);  // choosers give no final slash
  });
  window.RunCommand(CommandId::OutFolder);
  // With no output folder yet, the chooser starts from an empty path.
  EXPECT_EQ(start_seen, "");
  EXPECT_EQ(session_.context.run.OutputFolder, folder);
  EXPECT_EQ(window.folder_box()->GetValue().utf8_string(), folder);
  EXPECT_EQ(HistoryEntry(session_.context.settings.RecentOutFolders, 0), folder);
  EXPECT_EQ(HistoryEntry(session_.context.settings.RecentOutFolders, 1), "/a/");
  // Chosen again, the box's folder is where the chooser starts.
  window.RunCommand(CommandId::OutFolder);
  EXPECT_EQ(start_seen, folder);
}

// The real choosers, answered through the toolkit's own modal hook.
class ChooserHook : public wxModalDialogHook {
 public:
  ChooserHook() { Register(); }
  ~ChooserHook() override { Unregister(); }
  wxString title, wildcard;
  long style = 0;
  int answered = 0;

 protected:
  int Enter(wxDialog* dialog) override {
    if (auto* files = dynamic_cast<wxFileDialog*>(dialog)) {
      title = files->GetMessage();
      wildcard = files->GetWildcard();
      style = files->GetWindowStyle();
      ++answered;
      return wxID_CANCEL;
    }
    if (auto* folders = dynamic_cast<wxDirDialog*>(dialog)) {
      title = folders->GetMessage();
      ++answered;
      return wxID_CANCEL;
    }
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}
};

// Every chooser is cancelled, so each call returns false and nothing is added; only the
// file-adding chooser allows several files, and three choosers were asked in all.
TEST_F(InputListTest, RealChoosersAreAskedWithTheirTitlesAndFilters) {
  MainWindow& window = Open();
  ChooserHook hook;
  EXPECT_FALSE(window.AddFiles());
  EXPECT_EQ(hook.answered, 1);
  EXPECT_EQ(hook.title, "Select Input Files");
  EXPECT_EQ(hook.wildcard.utf8_string(),
            BuildOpenFilter(session_.context.formats, session_.context.messages));
  EXPECT_NE(hook.style & wxFD_MULTIPLE, 0);
  EXPECT_FALSE(window.ImportList());
  EXPECT_EQ(hook.title, "Import Input Files From A List");
  EXPECT_EQ(hook.style & wxFD_MULTIPLE, 0);
  EXPECT_FALSE(window.AddFolder());
  EXPECT_EQ(hook.answered, 3);
  EXPECT_EQ(hook.title, "Select Input Folder");
  EXPECT_TRUE(window.rows().empty());
  EXPECT_TRUE(window.IsEnabled());
}

}  // namespace
}  // namespace pictavo::gui
