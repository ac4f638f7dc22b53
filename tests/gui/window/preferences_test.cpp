// The preferences dialog on a real display: its nine pages, one control
// changed on each and stored by OK into the settings file (and from there
// into a conversion), Cancel and Escape storing nothing, the watermark
// groups following their switch, and a theme or icon-size change reaching
// the main window at once.

#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/bmpcbox.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/listbox.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>

#include "gui/preferences/preferences_dialog.h"
#include "gui/support/zip_writer.h"
#include "recorders.h"
#include "window_fixture.h"

// After every toolkit header: FreeImage declares the Windows header guard,
// which the toolkit's headers take for a Windows build.
#include <FreeImage.h>

#include "formats/format_settings.h"
#include "pipeline/convert_image.h"
#include "settings/settings_file.h"
#include "support/pixel_probe.h"
#include "support/psd_writer.h"

namespace pictavo::gui {
namespace {

// The row of the page table with this field.
const PageRow& RowOf(SettingsField field) {
  // Rows without a field are skipped; the first row whose field pointer equals the one asked for
  // is returned.
  for (const PageRow& row : PageTable()) {
    if (row.field && *row.field == field) return row;
  }
  // ADD_FAILURE fails the test without leaving it, so a row is still returned to keep the caller's
  // reference valid.
  ADD_FAILURE() << "no row for the field";
  return PageTable().front();
}

// Sends the event a user's change would send.
void Choose(wxWindow* control, int selection) {
  // Setting a selection in code sends no event in wxWidgets, so the event a user's pick would send
  // is built and processed by hand; a bitmap combo box gets wxEVT_COMBOBOX.
  if (auto* box = dynamic_cast<wxBitmapComboBox*>(control)) {
    box->SetSelection(selection);
    wxCommandEvent event(wxEVT_COMBOBOX, box->GetId());
    event.SetInt(selection);
    event.SetEventObject(box);
    box->ProcessWindowEvent(event);
    return;
  }
  // Any other control is taken to be a wxChoice, with no check of its type, and gets wxEVT_CHOICE.
  auto* choice = static_cast<wxChoice*>(control);
  choice->SetSelection(selection);
  wxCommandEvent event(wxEVT_CHOICE, choice->GetId());
  event.SetInt(selection);
  event.SetEventObject(choice);
  choice->ProcessWindowEvent(event);
}

// Sets a check box and sends wxEVT_CHECKBOX by hand, with 1 or 0 as its int, as Choose does for
// choices.
void Check(wxWindow* control, bool value) {
  auto* check = static_cast<wxCheckBox*>(control);
  check->SetValue(value);
  wxCommandEvent event(wxEVT_CHECKBOX, check->GetId());
  event.SetInt(value ? 1 : 0);
  event.SetEventObject(check);
  check->ProcessWindowEvent(event);
}

// Moves a slider and sends wxEVT_SLIDER with the new position, so the dialog's slider handlers
// run.
void Slide(wxWindow* control, int position) {
  auto* slider = static_cast<wxSlider*>(control);
  slider->SetValue(position);
  wxCommandEvent event(wxEVT_SLIDER, slider->GetId());
  event.SetInt(position);
  event.SetEventObject(slider);
  slider->ProcessWindowEvent(event);
}

void Type(wxWindow* control, const wxString& text) {
  static_cast<wxTextCtrl*>(control)->SetValue(text);  // sends wxEVT_TEXT
}

// The lines of one file that the other lacks.
std::vector<std::string> LinesOnlyIn(const std::string& text, const std::string& other) {
  // The other text's lines go into a multiset so that a repeated line is matched once per copy.
  std::multiset<std::string> others;
  std::istringstream in(other);
  for (std::string line; std::getline(in, line);) others.insert(line);
  std::vector<std::string> only;
  std::istringstream mine(text);
  for (std::string line; std::getline(mine, line);) {
    // getline splits on the newline only, so the other text's lines keep their carriage return;
    // this line is stripped and looked up with one added back, which means the other text is
    // matched as CRLF. Example: A\r\nB\r\n against A\r\nC\r\n gives only B.
    if (line.back() == '\r') line.pop_back();
    const auto found = others.find(line + "\r");
    if (found == others.end()) {
      only.push_back(line);
    } else {
      // A matched line is used up, so two equal lines here need two in the other text.
      others.erase(found);
    }
  }
  return only;
}

class PreferencesTest : public WindowTest {
 protected:
  void TearDown() override {
    // Resets the font and colour choosers so that the answers one test installs don't reach the
    // next.
    Choosers() = {};
    WindowTest::TearDown();
  }

  std::string ConfigText() const { return scratch_.ReadFile("config/Quorvane/vexlo/config.ini"); }

  // Opens the main window and writes its settings file as it stands.
  MainWindow& OpenWritten(const std::function<void(Settings&)>& adjust = {}) {
    // Writing the file now gives ChangedLines a baseline that matches the settings the window
    // opened with.
    MainWindow& window = Open(adjust);
    EXPECT_TRUE(
        WriteSettingsFile(session_.context.settings, EnabledFormatsOf(session_.context.formats)));
    return window;
  }

  // Runs `command` with `steps` on the dialog it opens; the dialog must have
  // been closed by the steps.
  void RunDialog(CommandId command,
                 const std::vector<std::function<void(PreferencesDialog&)>>& steps) {
    std::vector<ModalDriver::Step> driven;
    for (const auto& step : steps) {
      // Each step is wrapped for ModalDriver, which hands it a plain wxDialog; a failed cast ends
      // only that step.
      driven.push_back([step](wxDialog& dialog) {
        auto* preferences = dynamic_cast<PreferencesDialog*>(&dialog);
        ASSERT_NE(preferences, nullptr);
        step(*preferences);
      });
    }
    ModalDriver driver(driven);
    // RunCommand blocks while the dialog is modal; the driver runs the steps in order inside that
    // loop.
    window_->RunCommand(command);
    // forced_closed reports that the driver had to close the dialog itself because the steps left
    // it open.
    EXPECT_FALSE(driver.forced_closed());
  }

  // Changes one control with `change` and presses OK; the lines of the
  // settings file that changed.
  std::vector<std::string> ChangedLines(const std::function<void(PreferencesDialog&)>& change) {
    const std::string before = ConfigText();
    RunDialog(CommandId::Preferences, {change, [](PreferencesDialog& d) { d.PressOk(); }});
    const std::string after = ConfigText();
    // Equal counts both ways mean each changed key replaced its old line instead of adding or
    // dropping one; the new lines are returned, such as JPG Quality = 60.
    EXPECT_TRUE(LinesOnlyIn(before, after).size() == LinesOnlyIn(after, before).size());
    return LinesOnlyIn(after, before);
  }

  // Converts a 64 x 48 document (left half blue, right half green) with the
  // settings the file holds now, as the window's next run reads them.
  Bitmap ConvertWithFileSettings(const std::string& name, std::string* output_path = nullptr) {
    // A fresh Context reads the file, so the conversion sees only what OK stored and nothing of
    // the session's settings in memory.
    Context context;
    context.settings.SettingsPath = scratch_.Path("config/Quorvane/vexlo/config.ini");
    EXPECT_TRUE(ReadSettingsFile(context.settings, EnabledFormatsOf(context.formats)));
    test_support::PsdSpec spec;
    spec.width = 64;
    spec.height = 48;
    const std::string input = scratch_.Path("in/" + name + ".psd");
    scratch_.MakeFolder("in");
    EXPECT_TRUE(test_support::WritePsdFile(
        input, spec,
        test_support::QuadrantPixels(spec, {0, 0, 255}, {0, 255, 0}, {0, 0, 255}, {0, 255, 0})));
    RunState run;
    run.OutputFolder = scratch_.MakeFolder("out");
    run.OutputExtension = "jpg";
    run.OutputFif = FIF_JPEG;
    // The stored depth for jpg picks the output depth; a stored 0 turns on AutoBpp instead.
    run.OutputBpp = DepthSettingOf("jpg", context.settings);
    run.SaveFlags = SaveFlagsFor("jpg", context.settings);
    run.AutoBpp = run.OutputBpp == 0 ? 1 : 0;
    DecorResources decor;
    FileJob file;
    file.inputPath = input;
    EXPECT_TRUE(ConvertImage(context.settings, run, decor, file)) << file.failure;
    if (output_path != nullptr) *output_path = file.outputPath;
    // The output is decoded again with FreeImage's accurate JPEG mode and handed to Bitmap.
    return Bitmap(FreeImage_Load(FIF_JPEG, file.outputPath.c_str(), JPEG_ACCURATE));
  }

  BoxRecorder boxes_;
};

TEST_F(PreferencesTest, OpensOnEachOfItsNinePagesInOrder) {
  OpenWritten();
  std::vector<wxString> headers, list_names;
  std::vector<int> pages;
  wxString title;
  std::vector<std::function<void(PreferencesDialog&)>> steps;
  // The first step reads the title and the names in the page list before any page is chosen.
  steps.push_back([&](PreferencesDialog& d) {
    title = d.GetTitle();
    for (unsigned i = 0; i < d.page_list()->GetCount(); ++i) {
      list_names.push_back(d.page_list()->GetString(i));
    }
  });
  for (int page = 0; page < 9; ++page) {
    // Selecting in the list box sends no event, so wxEVT_LISTBOX is sent by hand; page() and the
    // header label are read after each switch.
    steps.push_back([&, page](PreferencesDialog& d) {
      d.page_list()->SetSelection(page);
      wxCommandEvent event(wxEVT_LISTBOX, d.page_list()->GetId());
      event.SetInt(page);
      d.page_list()->ProcessWindowEvent(event);
      pages.push_back(d.page());
      headers.push_back(d.header()->GetLabel());
    });
  }
  // Cancel ends the dialog so that RunDialog's forced-close check passes.
  steps.push_back([](PreferencesDialog& d) { d.EndModal(wxID_CANCEL); });
  RunDialog(CommandId::Preferences, steps);
  EXPECT_EQ(title, "Preferences...");
  const std::vector<wxString> names = {"General", "Interface", "Input",
                                       "Output",  "Transform", "Adjustment",
                                       "Frame",   "Watermark", "Advanced"};
  EXPECT_EQ(list_names, names);
  EXPECT_EQ(headers, names);
  EXPECT_EQ(pages, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(PreferencesTest, OutFormatOpensTheOutputPageAndPreferencesTheGeneralPage) {
  OpenWritten();
  int first = -1, second = -1;
  // OutFormat opens the dialog on page 3, Output; Preferences afterwards opens it on page 0,
  // General, and leaves the run's PreferencesPage at 0.
  RunDialog(CommandId::OutFormat, {[&](PreferencesDialog& d) {
              first = d.page();
              d.EndModal(wxID_CANCEL);
            }});
  RunDialog(CommandId::Preferences, {[&](PreferencesDialog& d) {
              second = d.page();
              d.EndModal(wxID_CANCEL);
            }});
  EXPECT_EQ(first, 3);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(session_.context.run.PreferencesPage, 0);
}

// One control on each page; OK changes exactly its key in the settings file.
TEST_F(PreferencesTest, OneControlOnEachPageChangesOnlyItsKey) {
  OpenWritten();
  // Each case names a field, the change a user would make to its control and the one line OK
  // should write.
  struct Case {
    SettingsField field;
    std::function<void(wxWindow*)> change;
    std::string line;
  };
  const std::vector<Case> cases = {
      {&Settings::UpdateRange, [](wxWindow* c) { Choose(c, 5); }, "Update Range = 5"},
      {&Settings::UISize, [](wxWindow* c) { Choose(c, 0); }, "UI Size = 0"},
      {&Settings::PSDColorMode, [](wxWindow* c) { Choose(c, 1); }, "PSD Color Mode = 1"},
      {&Settings::JPGChroma, [](wxWindow* c) { Choose(c, 2); }, "JPG Chroma = 2"},
      {&Settings::DoImageFlipHorizontal, [](wxWindow* c) { Check(c, true); },
       "Do Image Flip Horizontal = 1"},
      {&Settings::DoImageGreyscale, [](wxWindow* c) { Check(c, true); }, "Do Image Greyscale = 1"},
      {&Settings::DoFrame, [](wxWindow* c) { Choose(c, 1); }, "Do Frame = 1"},
      {&Settings::DoWatermark, [](wxWindow* c) { Choose(c, 2); }, "Do Watermark = 2"},
      {&Settings::KeepSubfolders, [](wxWindow* c) { Check(c, false); }, "Keep Subfolders = 0"},
  };
  // Each case opens the dialog afresh and compares with the file as the previous case left it, so
  // only its own key shows up.
  for (const Case& c : cases) {
    const PageRow& row = RowOf(c.field);
    const std::vector<std::string> changed = ChangedLines([&](PreferencesDialog& d) {
      // The row's page is shown before its control is changed.
      d.ShowPage(static_cast<int>(row.page));
      c.change(d.ControlOf(row));
    });
    EXPECT_EQ(changed, std::vector<std::string>{c.line}) << c.line;
  }
}

TEST_F(PreferencesTest, CancelEscapeAndTheCloseBoxStoreNothing) {
  OpenWritten();
  const std::string before = ConfigText();
  const Settings settings_before = session_.context.settings;
  // The same change, a vertical flip and UI Size 4, is made before each of the three ways of
  // leaving.
  const auto change = [](PreferencesDialog& d) {
    d.ShowPage(4);
    Check(d.ControlOf(RowOf(&Settings::DoImageFlipVertical)), true);
    Choose(d.ControlOf(RowOf(&Settings::UISize)), 4);
  };
  // Closed by EndModal with Cancel, then by the Escape key, then by Close as the close box would.
  RunDialog(CommandId::Preferences,
            {change, [](PreferencesDialog& d) { d.EndModal(wxID_CANCEL); }});
  RunDialog(CommandId::Preferences, {change, [](PreferencesDialog& d) {
                                       // Raised and focused so that the simulated Escape reaches
                                       // the dialog.
                                       d.Raise();
                                       d.SetFocus();
                                       wxUIActionSimulator().Char(WXK_ESCAPE);
                                     }});
  RunDialog(CommandId::Preferences, {change, [](PreferencesDialog& d) { d.Close(); }});
  EXPECT_EQ(ConfigText(), before);
  EXPECT_EQ(session_.context.settings.DoImageFlipVertical, settings_before.DoImageFlipVertical);
  EXPECT_EQ(session_.context.settings.UISize, settings_before.UISize);
  // The toolbar keeps its 32-pixel icons, so the icon size chosen in the dialog was never applied.
  EXPECT_EQ(window_->GetToolBar()->GetToolBitmapSize().x, 32);
}

TEST_F(PreferencesTest, WatermarkTypeShowsItsGroupAndHidesTheOther) {
  OpenWritten();
  std::vector<std::pair<bool, bool>> shown;  // text group, image group
  const PageRow& text = RowOf(&Settings::WatermarkText);
  const PageRow& image = RowOf(&Settings::WatermarkImage);
  const PageRow& frame_top = RowOf(&Settings::SolidTop);
  bool frame_before = true, frame_after = false;
  // Records whether the text group and the image group of the watermark page are shown, one pair
  // per look.
  const auto look = [&](PreferencesDialog& d) {
    shown.emplace_back(d.IsRowShown(text), d.IsRowShown(image));
  };
  RunDialog(CommandId::Preferences, {[&](PreferencesDialog& d) {
                                       // Page 7 is Watermark: type 0 shows neither group, 1 the
                                       // text group, 2 the image group, and 0 again hides both.
                                       d.ShowPage(7);
                                       look(d);
                                       Choose(d.ControlOf(RowOf(&Settings::DoWatermark)), 1);
                                       look(d);
                                       Choose(d.ControlOf(RowOf(&Settings::DoWatermark)), 2);
                                       look(d);
                                       Choose(d.ControlOf(RowOf(&Settings::DoWatermark)), 0);
                                       look(d);
                                       // Page 6 is Frame, where the top-band row appears only once
                                       // DoFrame is 1.
                                       d.ShowPage(6);
                                       frame_before = d.IsRowShown(frame_top);
                                       Choose(d.ControlOf(RowOf(&Settings::DoFrame)), 1);
                                       frame_after = d.IsRowShown(frame_top);
                                     },
                                     [](PreferencesDialog& d) { d.EndModal(wxID_CANCEL); }});
  EXPECT_EQ(shown, (std::vector<std::pair<bool, bool>>{
                       {false, false}, {true, false}, {false, true}, {false, false}}));
  EXPECT_FALSE(frame_before);
  EXPECT_TRUE(frame_after);
}

TEST_F(PreferencesTest, QualitySixtyMakesASmallerJpegThanNinetyFive) {
  OpenWritten();
  std::string at95, at60;
  // The first file is converted with the quality the settings file holds at open.
  ConvertWithFileSettings("q95", &at95);
  const auto size95 = std::filesystem::file_size(at95);
  // Only the quality line may change, so the size difference comes from the quality alone.
  const std::vector<std::string> changed = ChangedLines([](PreferencesDialog& d) {
    d.ShowPage(3);
    Slide(d.ControlOf(RowOf(&Settings::JPGQuality)), 60);
  });
  EXPECT_EQ(changed, std::vector<std::string>{"JPG Quality = 60"});
  ConvertWithFileSettings("q60", &at60);
  EXPECT_LT(std::filesystem::file_size(at60), size95);
}

TEST_F(PreferencesTest, ARedTopFrameMakesARedBandInTheNextConversion) {
  OpenWritten();
  // The colour chooser is replaced by one that answers red at once, so clicking the colour button
  // opens no dialog.
  Choosers().colour = [](wxWindow*, const wxColour&) { return wxColour(255, 0, 0); };
  RunDialog(CommandId::Preferences, {[](PreferencesDialog& d) {
                                       d.ShowPage(6);
                                       Choose(d.ControlOf(RowOf(&Settings::DoFrame)), 1);
                                       // Type sets the text, which sends wxEVT_TEXT, so the top
                                       // band becomes 10 pixels.
                                       Type(d.ControlOf(RowOf(&Settings::SolidTop)), "10");
                                       // The colour button opens the chooser, which answers red.
                                       auto* button = static_cast<wxBitmapButton*>(
                                           d.ControlOf(RowOf(&Settings::SolidTopColor)));
                                       wxCommandEvent click(wxEVT_BUTTON, button->GetId());
                                       click.SetEventObject(button);
                                       button->ProcessWindowEvent(click);
                                     },
                                     [](PreferencesDialog& d) { d.PressOk(); }});
  const std::string text = ConfigText();
  EXPECT_NE(text.find("Solid Top = 10\r\n"), std::string::npos);
  // The colour is stored as six hex digits with no sign in front.
  EXPECT_NE(text.find("Solid Top Color = FF0000\r\n"), std::string::npos);
  Bitmap picture = ConvertWithFileSettings("framed");
  ASSERT_TRUE(picture);
  ASSERT_EQ(FreeImage_GetHeight(picture.get()), 48u);  // the band is drawn over the picture
  constexpr double kTolerance = 12;                    // JPEG on flat colour
  // 32,4 lies inside the 10-pixel band and must be red within the tolerance; ProbePixel gives
  // three channels in red, green, blue order.
  const std::vector<double> band = test_support::ProbePixel(picture.get(), 32, 4);
  ASSERT_EQ(band.size(), 3u);
  EXPECT_NEAR(band[0], 255, kTolerance);
  EXPECT_NEAR(band[1], 0, kTolerance);
  EXPECT_NEAR(band[2], 0, kTolerance);
  // 10,30 lies below the band in the blue left half, so red is near 0 and blue near 255.
  const std::vector<double> below = test_support::ProbePixel(picture.get(), 10, 30);
  EXPECT_NEAR(below[0], 0, kTolerance);
  EXPECT_NEAR(below[2], 255, kTolerance);
}

TEST_F(PreferencesTest, AThemeChangeReplacesTheConvertButtonImageAtOnce) {
  const std::string folder = ThemesFolder();
  ASSERT_TRUE(WriteZip(folder + "blue.zip", {{"theme.cfg",
                                              "[Theme]\r\nName = Blue\r\n[Buttons]\r\n"
                                              "Convert = convert.png\r\n"},
                                             {"convert.png", SolidPng(64, 64, 0x0000FF)}}));
  ASSERT_TRUE(WriteZip(folder + "red.zip", {{"theme.cfg",
                                             "[Theme]\r\nName = Red\r\n[Buttons]\r\n"
                                             "Convert = convert.png\r\n"},
                                            {"convert.png", SolidPng(64, 64, 0xFF0000)}}));
  // The window opens with the blue theme, whose centre pixel is red 0, blue 255.
  OpenWritten([](Settings& s) { s.UITheme = "blue"; });
  // Reads red and blue at the centre of the Convert button's current image.
  const auto centre = [&] {
    const wxImage image = window_->convert_button()->GetBitmap().ConvertToImage();
    return std::make_pair(int{image.GetRed(32, 32)}, int{image.GetBlue(32, 32)});
  };
  ASSERT_EQ(centre(), std::make_pair(0, 255));
  const std::vector<std::string> changed = ChangedLines([](PreferencesDialog& d) {
    d.ShowPage(1);
    Choose(d.ControlOf(RowOf(&Settings::UITheme)), 1);  // Blue, Red
  });
  EXPECT_EQ(changed, std::vector<std::string>{"UI Theme = red"});
  // After OK the button already shows the red theme's image.
  EXPECT_EQ(centre(), std::make_pair(255, 0));
}

TEST_F(PreferencesTest, IconSizeExtraLargeGivesFortyEightPixelToolbarIcons) {
  OpenWritten();
  const std::vector<std::string> changed = ChangedLines([](PreferencesDialog& d) {
    d.ShowPage(1);
    // Entry 3 of UI Size is stored as 3 and gives 48-pixel icons, against the 32 pixels the window
    // opens with.
    Choose(d.ControlOf(RowOf(&Settings::UISize)), 3);
  });
  EXPECT_EQ(changed, std::vector<std::string>{"UI Size = 3"});
  // Pump lets the toolbar rebuild before its sizes are read.
  Pump(200);
  wxToolBar* toolbar = window_->GetToolBar();
  ASSERT_NE(toolbar, nullptr);
  EXPECT_EQ(toolbar->GetToolBitmapSize(), wxSize(48, 48));
  const wxToolBarToolBase* tool = toolbar->FindById(ToolkitId(CommandId::New));
  ASSERT_NE(tool, nullptr);
  EXPECT_EQ(tool->GetNormalBitmap().GetWidth(), 48);
  // The toolbar grows to hold the larger icons.
  EXPECT_GE(window_->GetToolBar()->GetSize().y, 48);
}

TEST_F(PreferencesTest, DefaultsAsksAndOnYesResetsAndWrites) {
  OpenWritten([](Settings& s) {
    s.JPGQuality = 40;
    s.DoImageResize = 1;
    s.RecentOutFolders = "/tmp/out/";
  });
  // The first Defaults press is answered No and changes nothing; the second is answered Yes.
  boxes_.QueueAnswer(wxID_NO);
  boxes_.QueueAnswer(wxID_YES);
  // No step presses OK or Cancel, so the Yes answer must also close the dialog for the
  // forced-close check to pass.
  RunDialog(CommandId::Preferences, {[](PreferencesDialog& d) { d.PressDefaults(); },
                                     [](PreferencesDialog& d) { d.PressDefaults(); }});
  ASSERT_EQ(boxes_.boxes().size(), 2u);
  EXPECT_EQ(boxes_.boxes()[0].title, "Reset to Defaults");
  const Settings& s = session_.context.settings;
  EXPECT_EQ(s.JPGQuality, 95);
  EXPECT_EQ(s.DoImageResize, 0);
  // The reset leaves RecentOutFolders as it was, while quality and resize return to 95 and 0, and
  // the file is written at once.
  EXPECT_EQ(s.RecentOutFolders, "/tmp/out/");
  EXPECT_NE(ConfigText().find("JPG Quality = 95\r\n"), std::string::npos);
}

TEST_F(PreferencesTest, SpinBoxesFollowTheirTrackbarsAndClampTypedValues) {
  OpenWritten();
  int quality_track = 0, quality_spin = 0, brightness_spin = 0, gamma_track = 0, gamma_stepped = 0;
  RunDialog(CommandId::Preferences,
            {[&](PreferencesDialog& d) {
               d.ShowPage(3);
               // Index 1 of a row is its spin box beside the trackbar at index 0; typing 150 with
               // the box focused is sent as wxEVT_TEXT.
               auto* spin = static_cast<wxSpinCtrl*>(d.ControlOf(RowOf(&Settings::JPGQuality), 1));
               spin->SetFocus();
               spin->SetValue("150");
               wxCommandEvent typed(wxEVT_TEXT, spin->GetId());
               typed.SetEventObject(spin);
               spin->ProcessWindowEvent(typed);
               quality_track =
                   static_cast<wxSlider*>(d.ControlOf(RowOf(&Settings::JPGQuality)))->GetValue();
               // Both controls read 100, so a typed value above the range is clamped and the
               // trackbar follows it.
               quality_spin = spin->GetValue();
               d.ShowPage(5);
               // The brightness trackbar at 0 puts its spin box at -100, so the trackbar's 0
               // stands for -100.
               Slide(d.ControlOf(RowOf(&Settings::ImageBrightness)), 0);
               brightness_spin =
                   static_cast<wxSpinCtrl*>(d.ControlOf(RowOf(&Settings::ImageBrightness), 1))
                       ->GetValue();
               auto* gamma =
                   static_cast<wxSpinCtrlDouble*>(d.ControlOf(RowOf(&Settings::ImageGamma), 1));
               gamma->SetValue("2.5");
               wxCommandEvent gamma_typed(wxEVT_TEXT, gamma->GetId());
               gamma_typed.SetEventObject(gamma);
               gamma->ProcessWindowEvent(gamma_typed);
               // The gamma trackbar counts hundredths: 2.5 in the box puts it at 250.
               gamma_track =
                   static_cast<wxSlider*>(d.ControlOf(RowOf(&Settings::ImageGamma)))->GetValue();
               // An arrow steps the box by one hundredth; the trackbar follows.
               gamma->SetValue(2.51);
               wxSpinDoubleEvent stepped(wxEVT_SPINCTRLDOUBLE, gamma->GetId(), 2.51);
               stepped.SetEventObject(gamma);
               // An arrow step is sent as wxEVT_SPINCTRLDOUBLE with the new value, and 2.51 moves
               // the trackbar to 251.
               gamma->ProcessWindowEvent(stepped);
               gamma_stepped =
                   static_cast<wxSlider*>(d.ControlOf(RowOf(&Settings::ImageGamma)))->GetValue();
             },
             [](PreferencesDialog& d) { d.PressOk(); }});
  EXPECT_EQ(quality_track, 100);
  EXPECT_EQ(quality_spin, 100);
  EXPECT_EQ(brightness_spin, -100);
  EXPECT_EQ(gamma_track, 250);
  EXPECT_EQ(gamma_stepped, 251);
  const Settings& s = session_.context.settings;
  EXPECT_EQ(s.JPGQuality, 100);
  EXPECT_EQ(s.ImageBrightness, -100);
  EXPECT_FLOAT_EQ(s.ImageGamma, 2.51f);
  // DoImageColorCorrection ends at 1 though no step sets it directly, after the adjustment values
  // were changed.
  EXPECT_EQ(s.DoImageColorCorrection, 1);
}

// Sends the click a user would make, so the button's handler runs.
void Click(wxWindow* button) {
  wxCommandEvent click(wxEVT_BUTTON, button->GetId());
  click.SetEventObject(button);
  button->ProcessWindowEvent(click);
}

TEST_F(PreferencesTest, ChosenFontsAndColoursJoinTheirListsEvenWhenCancelled) {
  OpenWritten([](Settings& s) { s.DoWatermark = 1; });
  // Both choosers are replaced so the font and colour buttons answer at once: a bold 20-point
  // DejaVu Sans and the colour 123456.
  Choosers().font = [](wxWindow*, const wxFont&) {
    return wxFont(wxFontInfo(20).FaceName("DejaVu Sans").Bold());
  };
  Choosers().colour = [](wxWindow*, const wxColour&) { return wxColour(0x12, 0x34, 0x56); };
  const PageRow& font = RowOf(&Settings::WatermarkFont);
  const PageRow& colour = RowOf(&Settings::FontColor);
  RunDialog(CommandId::Preferences, {[&](PreferencesDialog& d) {
              d.ShowPage(7);
              // Index 1 of each row is the button that opens its chooser.
              Click(d.ControlOf(font, 1));
              Click(d.ControlOf(colour, 1));
              d.EndModal(wxID_CANCEL);
            }});
  const Settings& s = session_.context.settings;
  // Though the dialog was cancelled, each chosen entry was appended to its list, while the
  // selected font and colour keep their old values.
  EXPECT_EQ(s.Fonts, "Arial,Tahoma,Verdana,DejaVu Sans");
  EXPECT_EQ(s.FontColors, "000000,FFFFFF,FF0000,FF8000,FFFF00,008000,00FFFF,0000FF,8000FF,123456");
  EXPECT_EQ(s.WatermarkFont, "Arial");
  EXPECT_EQ(s.FontColor, "FFFFFF");

  // Chosen again, the entries are there already: they are selected, not added.
  wxString shown_font, shown_colour;
  RunDialog(CommandId::Preferences, {[&](PreferencesDialog& d) {
              d.ShowPage(7);
              // Chosen a second time, each entry already in its list is selected, not appended
              // again.
              Click(d.ControlOf(font, 1));
              Click(d.ControlOf(colour, 1));
              shown_font = static_cast<wxChoice*>(d.ControlOf(font))->GetStringSelection();
              shown_colour =
                  static_cast<wxBitmapComboBox*>(d.ControlOf(colour))->GetStringSelection();
              // Leading and trailing spaces and the tab are dropped, so the stored text is Madeby
              // me.
              Type(d.ControlOf(RowOf(&Settings::WatermarkText)), "  Made\tby me ");
              d.PressOk();
            }});
  EXPECT_EQ(shown_font, "DejaVu Sans");
  EXPECT_EQ(shown_colour, "Color #123456");
  EXPECT_EQ(s.Fonts, "Arial,Tahoma,Verdana,DejaVu Sans");
  EXPECT_EQ(s.WatermarkFont, "DejaVu Sans");
  // The font size comes from the chosen font's 20 points, and FontStyle 1 goes with its bold
  // weight.
  EXPECT_EQ(s.FontSize, 20);
  EXPECT_EQ(s.FontStyle, 1);
  EXPECT_EQ(s.FontColor, "123456");
  EXPECT_EQ(s.WatermarkText, "Madeby me");
  const std::string text = ConfigText();
  EXPECT_NE(text.find("Fonts = Arial,Tahoma,Verdana,DejaVu Sans\r\n"), std::string::npos);
  EXPECT_NE(text.find("Font Color = 123456\r\n"), std::string::npos);
}

TEST_F(PreferencesTest, BitsPerPixelShowsTheStoredDepthAndAutoStoresZero) {
  // A stored depth of 24 is shown as the entry 24; entry 0 stores 0, the automatic depth.
  OpenWritten([](Settings& s) { s.JPGBPP = 24; });
  wxString shown;
  const PageRow& depth = RowOf(&Settings::JPGBPP);
  const std::vector<std::string> changed = ChangedLines([&](PreferencesDialog& d) {
    d.ShowPage(3);
    shown = static_cast<wxChoice*>(d.ControlOf(depth))->GetStringSelection();
    Choose(d.ControlOf(depth), 0);
  });
  EXPECT_EQ(shown, "24");
  EXPECT_EQ(changed, std::vector<std::string>{"JPG BPP = 0"});
}

// Screenshots of every page for a person to look at, written only when
// PICTAVO_SHOTS_DIR names a folder.
TEST_F(PreferencesTest, ScreenshotsOfEveryPage) {
  const char* folder = std::getenv("PICTAVO_SHOTS_DIR");
  // Skipped unless the variable names a folder; an empty value counts as unset.
  if (folder == nullptr || folder[0] == '\0') GTEST_SKIP() << "PICTAVO_SHOTS_DIR is not set";
  OpenWritten([](Settings& s) {
    s.DoFrame = 1;
    s.DoWatermark = 1;
  });
  std::vector<std::function<void(PreferencesDialog&)>> steps;
  const auto shoot = [folder](PreferencesDialog& d, int page) {
    const wxRect r = d.GetScreenRect();
    const std::string name = std::string(folder) + "/prefs-" + std::to_string(page) + "-" +
                             std::string(kPageNames[page]) + ".png";
    // The crop keeps a 10-pixel margin at each side and below and 30 above for the title bar,
    // clamped at 0: a dialog at 100,200 of 400 x 300 gives 420x340+90+170.
    const std::string command = "DISPLAY=" + DisplayName() + " import -window root -crop " +
                                std::to_string(r.width + 20) + "x" + std::to_string(r.height + 40) +
                                "+" + std::to_string(std::max(r.x - 10, 0)) + "+" +
                                std::to_string(std::max(r.y - 30, 0)) + " " + name;
    // A nonzero status from the screenshot command fails the test, but the remaining pages are
    // still shot.
    EXPECT_EQ(std::system(command.c_str()), 0);
  };
  for (int page = 0; page < 9; ++page) {
    steps.push_back([page](PreferencesDialog& d) {
      // Refresh and Update paint the page now, before the next step takes its picture.
      d.ShowPage(page);
      d.Refresh();
      d.Update();
    });
    steps.push_back([page, shoot](PreferencesDialog& d) { shoot(d, page); });
  }
  // Cancel closes the dialog after the last page has been shot.
  steps.push_back([](PreferencesDialog& d) { d.EndModal(wxID_CANCEL); });
  RunDialog(CommandId::Preferences, steps);
}

}  // namespace
}  // namespace pictavo::gui
