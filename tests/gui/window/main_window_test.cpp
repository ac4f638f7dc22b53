// The main window on a real display: built from the command table, laid out
// by its sizers, driven by keys, and quitting into the settings file.

#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/bmpcbox.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include "batch/collection/input_collection.h"
#include "display.h"
#include "gui/dialogs/about_box.h"
#include "gui/face/session.h"
#include "gui/main_window/main_window.h"
#include "gui/support/zip_writer.h"
#include "recorders.h"
#include "settings/settings_file.h"
#include "support/run_pictavo.h"
#include "support/scoped_env.h"
#include "window_fixture.h"

namespace pictavo::gui {
namespace {

// Adds nothing to WindowTest, whose Open gives each test its main window.
class MainWindowTest : public WindowTest {};

TEST_F(MainWindowTest, OpensAt510By330WithEveryCommandOfTheTable) {
  MainWindow& window = Open();
  EXPECT_EQ(window.GetTitle(), "Pictavo 3.1");
  EXPECT_EQ(window.GetClientSize(), wxSize(510, 330));

  // Four menus are expected, with File first; every command of the table except OutFormat must be
  // found among their items and carry an image.
  wxMenuBar* bar = window.GetMenuBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetMenuCount(), 4u);
  EXPECT_EQ(bar->GetMenuLabelText(0), "File");
  for (const Command& command : Commands()) {
    if (command.id == CommandId::OutFormat) continue;  // only the small button
    wxMenuItem* item = bar->FindItem(ToolkitId(command.id));
    ASSERT_NE(item, nullptr) << command.key;
    EXPECT_TRUE(item->GetBitmap().IsOk()) << command.key;
  }
  // The text after the tab is the accelerator the menu shows and binds, so Ctrl+N reaches New
  // through the menu.
  EXPECT_EQ(bar->FindItem(ToolkitId(CommandId::New))->GetItemLabel(), "New\tCtrl+N");

  wxToolBar* toolbar = window.GetToolBar();
  ASSERT_NE(toolbar, nullptr);
  // The count includes the null slots of the layout, so each of them must still give the toolbar
  // an entry; the loop below skips them only because they have no command to look up.
  EXPECT_EQ(toolbar->GetToolsCount(), ToolbarLayout().size());
  for (const Slot command : ToolbarLayout()) {
    if (command == nullptr) continue;
    const wxToolBarToolBase* tool = toolbar->FindById(ToolkitId(command->id));
    ASSERT_NE(tool, nullptr) << command->key;
    EXPECT_EQ(tool->GetNormalBitmap().GetWidth(), 32) << command->key;  // UI Size 2
  }
  EXPECT_EQ(window.GetStatusBar()->GetStatusText(), "Ready");
  // The output format box starts with a single entry, the JPG one.
  EXPECT_EQ(window.format_box()->GetCount(), 1u);
  EXPECT_TRUE(window.format_box()->GetString(0).StartsWith("JPG ("));
  EXPECT_EQ(window.format_button()->GetToolTipText(), "Options...");
}

TEST_F(MainWindowTest, LayoutFollowsTheWindowSize) {
  MainWindow& window = Open();
  // At 510 x 330 the list is 380 wide and the Convert button stands at 400.
  EXPECT_EQ(window.file_list()->GetSize().x, 380);
  EXPECT_EQ(window.convert_button()->GetPosition().x, 400);
  EXPECT_EQ(window.convert_button()->GetSize(), wxSize(100, 100));

  // Pump lets the resize, and the sizer layout it triggers, run before the sizes are read.
  window.SetClientSize(800, 600);
  Pump(300);
  const int list_height = window.file_list()->GetSize().y;
  // Each width follows the client width by a fixed offset: the list is 130 narrower, so 510 gives
  // 380 as above and 800 gives 670; the Convert button starts 110 from the right edge, 400 at 510
  // and 690 at 800.
  EXPECT_EQ(window.file_list()->GetSize().x, 800 - 130);
  EXPECT_EQ(window.convert_button()->GetPosition().x, 800 - 110);
  // The first column is 160 narrower than the window, 640 here, so it stays inside the list's 670.
  EXPECT_EQ(window.file_list()->GetColumnWidth(0), 800 - 160);
  EXPECT_EQ(window.folder_box()->GetSize().x, 800 - 130);
  EXPECT_GT(window.folder_button()->GetPosition().x, 800 - 130);
  // The rows below the list keep their height; the list takes the rest.
  EXPECT_GT(list_height, 300);
  EXPECT_GT(window.folder_box()->GetPosition().y,
            window.file_list()->GetPosition().y + list_height);
  EXPECT_LE(window.format_box()->GetRect().GetBottom(), window.GetClientSize().y);

  // Asking for less than the opening size leaves the window at 510 x 330 or more, so that size
  // acts as its minimum.
  window.SetClientSize(300, 200);
  Pump(300);
  EXPECT_GE(window.GetClientSize().x, 510);
  EXPECT_GE(window.GetClientSize().y, 330);
}

TEST_F(MainWindowTest, ShortcutsReachTheirCommands) {
  MainWindow& window = Open();
  BoxRecorder boxes;  // Convert warns of the empty input list
  std::vector<CommandId> seen;
  window.on_command = [&](CommandId id) { seen.push_back(id); };
  // Rows without input entries, so that F5 stops at the empty-list check.
  window.ShowSampleRows({"/images/a.psd", "/images/b.psd"});
  // The status is set to Busy first, so the Ready seen at the end shows that one of the three
  // commands set it back.
  window.ShowStatus("Busy");
  // The list needs the focus, because the list commands act only there, as the next test shows.
  window.file_list()->SetFocus();
  Pump(100);

  // The simulated keys go through the real keyboard path, so each must pass the accelerators to
  // reach on_command; Pump after each lets it be handled.
  wxUIActionSimulator keys;
  keys.Char('a', wxMOD_CONTROL);
  Pump(200);
  EXPECT_EQ(window.file_list()->GetSelectedItemCount(), 2);
  keys.Char(WXK_F5);
  Pump(200);
  keys.Char('n', wxMOD_CONTROL);
  Pump(200);
  EXPECT_EQ(seen,
            (std::vector<CommandId>{CommandId::SelectAll, CommandId::Convert, CommandId::New}));
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, session_.context.messages.Text("Msg", "Empty input files"));
  // By the end the two sample rows are gone.
  EXPECT_EQ(window.file_list()->GetItemCount(), 0);
  EXPECT_EQ(window.GetStatusBar()->GetStatusText(), "Ready");
}

TEST_F(MainWindowTest, ListCommandsDoNothingWithoutTheListsFocus) {
  MainWindow& window = Open();
  AddInputFile(session_.context, scratch_.WriteFile("images/a.psd", "x"));
  window.ShowNewInputs();
  window.format_box()->SetFocus();
  Pump(100);
  // With the focus on the format box, SelectAll selects nothing in the list.
  window.RunCommand(CommandId::SelectAll);
  EXPECT_EQ(window.file_list()->GetSelectedItemCount(), 0);
  window.file_list()->SetFocus();
  Pump(100);
  window.RunCommand(CommandId::SelectAll);
  // Once the list has the focus, SelectAll followed by Delete removes its one row.
  window.RunCommand(CommandId::Delete);
  EXPECT_EQ(window.file_list()->GetItemCount(), 0);
}

TEST_F(MainWindowTest, AboutBoxOpensAndClosesWithEscape) {
  MainWindow& window = Open();
  wxString title;
  wxSize inner;
  // ShowAboutBox runs a modal loop and returns only when the box closes, so the readings and the
  // Escape key come from a timer that fires inside that loop.
  wxTimer closer;
  closer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    for (wxWindow* top : wxTopLevelWindows) {
      auto* dialog = dynamic_cast<wxDialog*>(top);
      // Only a modal dialog is taken; the main window and any other top-level window are passed
      // over.
      if (dialog == nullptr || !dialog->IsModal()) continue;
      title = dialog->GetTitle();
      inner = dialog->GetClientSize();
      // Raised so that the simulated Escape reaches the dialog and closes it.
      dialog->Raise();
      wxUIActionSimulator().Char(WXK_ESCAPE);
      return;
    }
  });
  closer.StartOnce(500);
  ShowAboutBox(&window, session_);  // returns once the box is closed
  EXPECT_EQ(title, "About...");
  EXPECT_GE(inner.x, 360);
  EXPECT_GE(inner.y, 240);
}

TEST_F(MainWindowTest, ThemeArchiveReplacesTheConvertButtonImage) {
  const std::string theme = ThemesFolder() + "red.zip";
  // The theme is a zip in the themes folder whose theme.cfg maps the Convert button to
  // convert.png, a solid red 64 x 64 image; Open selects it by setting UITheme to the archive's
  // name without its extension.
  ASSERT_TRUE(WriteZip(theme, {{"theme.cfg",
                                "[Theme]\r\nName = Red\r\n[Buttons]\r\n"
                                "Convert = convert.png\r\n"},
                               {"convert.png", SolidPng(64, 64, 0xFF0000)}}));
  MainWindow& window = Open([](Settings& settings) { settings.UITheme = "red"; });
  const wxImage image = window.convert_button()->GetBitmap().ConvertToImage();
  ASSERT_EQ(image.GetWidth(), 64);
  // The centre pixel, at 32,32, is full red with no green, so the button shows the theme's image
  // at its own size.
  EXPECT_EQ(image.GetRed(32, 32), 255);
  EXPECT_EQ(image.GetGreen(32, 32), 0);
}

TEST_F(MainWindowTest, QuittingWritesTheWindowGroup) {
  MainWindow& window = Open();
  window.SetClientSize(640, 400);
  Pump(300);
  window.Close();
  window_ = nullptr;  // the window destroys itself on closing
  // Pump lets the pending destruction run before the settings are read.
  Pump(200);
  const Settings& settings = session_.context.settings;
  EXPECT_EQ(settings.Width, 640);
  EXPECT_EQ(settings.Height, 400);
  EXPECT_EQ(settings.IsMaximized, 0);
  // Closing only updates the settings in memory; the test writes the file itself and then looks
  // for the Window group with its keys in this order and CRLF line ends.
  ASSERT_TRUE(WriteSettingsFile(settings, EnabledFormatsOf(session_.context.formats)));
  const std::string text = scratch_.ReadFile("config/Quorvane/vexlo/config.ini");
  EXPECT_NE(text.find("[Window]\r\nIsMaximized = 0\r\nWidth = 640\r\nHeight = 400\r\nX = "),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace pictavo::gui
