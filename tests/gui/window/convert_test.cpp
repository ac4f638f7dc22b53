// The Convert command on a real display: its warnings, a run of real
// documents through the progress dialog compared with the command line's
// results, the break question answered No and Yes, a document that crashes
// its worker, and the dialog's texts and layout.

#include <gtest/gtest.h>
#include <wx/bmpbuttn.h>
#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/gauge.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/timer.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "batch/workers/worker_process.h"
#include "gui/main_window/box_entries.h"
#include "gui/run/progress_dialog.h"
#include "gui/run/run_texts.h"
#include "recorders.h"
#include "window_fixture.h"
// After the toolkit's headers: FreeImage's names clash with theirs.
#include "batch/batch_fixtures.h"
#include "platform/file_info.h"

namespace pictavo::gui {
namespace {

using Clock = std::chrono::steady_clock;

// Runs `step` on the open progress dialog every 10 ms from a timer of the
// dialog's own loop until it returns true. A dialog still open 90 s after
// the script began is ended, so that a test fails instead of hanging.
class ProgressScript : public wxTimer {
 public:
  explicit ProgressScript(std::function<bool(ProgressDialog&)> step) : step_(std::move(step)) {
    Start(10);
  }
  ~ProgressScript() override { Stop(); }
  bool forced_closed() const { return forced_closed_; }
  bool saw_dialog() const { return saw_dialog_; }

  void Notify() override {
    auto* dialog = dynamic_cast<ProgressDialog*>(OpenModalDialog());
    if (dialog == nullptr || done_) return;
    saw_dialog_ = true;
    if (Clock::now() - began_ > std::chrono::seconds(90)) {
      forced_closed_ = true;
      dialog->EndModal(wxID_CANCEL);
      return;
    }
    done_ = step_(*dialog);
  }

 private:
  std::function<bool(ProgressDialog&)> step_;
  Clock::time_point began_ = Clock::now();
  bool done_ = false;
  bool forced_closed_ = false;
  bool saw_dialog_ = false;
};

void PressOk(ProgressDialog& dialog) {
  wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
  click.SetEventObject(dialog.ok_button());
  dialog.ok_button()->ProcessWindowEvent(click);
}

// The break question, left up for `shown_ms` while the dialog goes on
// polling (as a real box would be), then answered. Other dialogs open as
// usual.
class SlowAnswer : public wxModalDialogHook {
 public:
  SlowAnswer(int answer, int shown_ms) : answer_(answer), shown_ms_(shown_ms) { Register(); }
  ~SlowAnswer() override { Unregister(); }
  std::vector<ShownBox> boxes;
  std::function<void()> while_shown;  // called as the box comes up and before it goes

 protected:
  int Enter(wxDialog* dialog) override {
    auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
    if (box == nullptr) return wxID_NONE;
    boxes.push_back({box->GetTitle().utf8_string(), box->GetMessage().utf8_string(),
                     box->GetMessageDialogStyle()});
    if (while_shown) while_shown();
    Pump(shown_ms_);
    if (while_shown) while_shown();
    return answer_;
  }
  void Exit(wxDialog*) override {}

 private:
  int answer_;
  int shown_ms_;
};

// Saves a picture of the screen around `window` into $PICTAVO_SHOTS_DIR, when set.
void Shoot(wxWindow& window, const std::string& name) {
  const char* folder = std::getenv("PICTAVO_SHOTS_DIR");
  if (folder == nullptr || *folder == '\0') return;
  window.Refresh();
  window.Update();
  Pump(150);
  const wxRect rect = window.GetScreenRect().Inflate(40, 50);
  const std::string command = "import -display " + DisplayName() + " -window root -crop " +
                              std::to_string(rect.width) + "x" + std::to_string(rect.height) + "+" +
                              std::to_string(std::max(0, rect.x)) + "+" +
                              std::to_string(std::max(0, rect.y)) + " " + folder + "/" + name;
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

class ConvertTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (IsSkipped()) return;
    SetWorkerExecutable(PICTAVO_EXE);
    out_ = scratch_.MakeFolder("out");
    in_ = scratch_.MakeFolder("in");
  }
  void TearDown() override {
    SetWorkerExecutable("");
    WindowTest::TearDown();
  }

  static std::string Name(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "doc%02d", i);
    return name;
  }
  // Documents doc00.psd ... of different sizes in the input list; with
  // `first_side`, the first one that large, so that the run is still on it
  // when a test asks to break.
  void Documents(int count, uint32_t side = 0, uint32_t first_side = 0) {
    for (int i = 0; i < count; ++i) {
      const std::string path = in_ + Name(i) + ".psd";
      uint32_t size = side != 0 ? side : 16 + 8 * static_cast<uint32_t>(i);
      if (i == 0 && first_side != 0) size = first_side;
      ASSERT_TRUE(testing::WriteQuadrantPsd(path, size, size + 4));
      ASSERT_TRUE(session_.context.inputs.Add(path, ""));
    }
  }
  // The output folder chosen in the folder box, as the folder chooser leaves it.
  void ChooseOutput(const std::string& folder) {
    AddFolderToHistory(session_.context.settings, folder);
    session_.context.run.OutputFolder = folder;
    window_->RefillFolderBox();
  }
  bool Written(const std::string& folder, int i) const {
    const auto info = StatPath(folder + Name(i) + ".jpg");
    return info && info->isRegular;
  }
  std::string Status() const { return window_->GetStatusBar()->GetStatusText().utf8_string(); }

  std::string in_, out_;
};

// What the dialog showed when its run ended.
struct EndView {
  std::string title, file_line, time_line;
  bool time_shown = false;
  int bar = -1, range = -1;
  bool ok_enabled = false;
  bool ok_disabled_while_running = false;
  int bar_y = -1;
};

// Waits for the end, notes what the dialog shows, then presses OK.
std::function<bool(ProgressDialog&)> WatchToTheEnd(EndView& view,
                                                   const std::string& shot_running = {},
                                                   const std::string& shot_ended = {}) {
  return [&view, shot_running, shot_ended, shot = false](ProgressDialog& dialog) mutable {
    if (dialog.running()) {
      view.bar_y = dialog.bar()->GetPosition().y;
      if (!dialog.ok_button()->IsEnabled()) view.ok_disabled_while_running = true;
      // From the second file on the estimate is known.
      if (!shot && !shot_running.empty() && !dialog.drawn_numbers().empty() &&
          dialog.drawn_numbers().back() >= 2) {
        shot = true;  // before the picture: taking it lets this timer run again
        Shoot(dialog, shot_running);
      }
      return false;
    }
    view.bar_y = dialog.bar()->GetPosition().y;
    view.title = dialog.GetTitle().utf8_string();
    view.file_line = dialog.file_line()->GetLabel().utf8_string();
    view.time_line = dialog.time_line()->GetLabel().utf8_string();
    view.time_shown = dialog.time_line()->IsShown();
    view.bar = dialog.bar()->GetValue();
    view.range = dialog.bar()->GetRange();
    view.ok_enabled = dialog.ok_button()->IsEnabled();
    if (!shot_ended.empty()) Shoot(dialog, shot_ended);
    PressOk(dialog);
    return true;
  };
}

TEST_F(ConvertTest, ChecksShowTheirWarningAndStartNothing) {
  struct Case {
    const char* what;
    int documents;
    bool choose_folder;
    std::string folder;
    std::function<void(Settings&)> adjust;
    std::string text;
    std::string status;
  };
  const std::string missing = scratch_.Path("missing");
  auto resize = [](int width, int height) {
    return [=](Settings& s) {
      s.DoImageResize = 1;
      s.ImageWidth = width;
      s.ImageHeight = height;
    };
  };
  auto none = [](Settings&) {};
  const Case cases[] = {
      {"empty list", 0, true, "", none,
       "No input file(s) found. Please, add valid file(s) and try again!", "Conversion stopped"},
      {"no folder", 1, false, "", none,
       "The output folder's field is empty. Please, select existed output folder and try again!",
       "Conversion stopped"},
      {"missing folder", 1, true, missing, none,
       "The following output folder is invalid or doesn't exist:\r\n" + missing +
           "/\r\n\r\nPlease, correct the output path and try again!",
       "Conversion stopped"},
      {"width 0", 1, true, "", resize(0, 600), "Invalid resize width value!", "Conversion stopped"},
      {"height 0", 1, true, "", resize(800, 0), "Invalid resize height value!",
       "Conversion stopped"},
      {"watermark font", 1, true, "",
       [](Settings& s) {
         s.DoWatermark = 1;
         s.WatermarkFont = "No Such Family Qx";
       },
       "Unable to load selected font for a watermark: No Such Family Qx", "Preparing..."},
  };
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window_->RunNew();  // no inputs and no folder chosen
    Documents(c.documents);
    ApplyDefaults(session_.context.settings, EnabledFormatsOf(session_.context.formats), false);
    c.adjust(session_.context.settings);
    if (c.choose_folder) ChooseOutput(c.folder.empty() ? out_ : c.folder);
    const std::string history = session_.context.settings.RecentOutFolders;
    BoxRecorder boxes;
    ProgressScript script([](ProgressDialog& dialog) {
      dialog.EndModal(wxID_CANCEL);
      return true;
    });
    window_->RunCommand(CommandId::Convert);
    EXPECT_FALSE(script.saw_dialog());
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].title, "Warning");
    EXPECT_EQ(boxes.boxes()[0].text, c.text);
    EXPECT_EQ(boxes.boxes()[0].style & (wxOK | wxICON_EXCLAMATION), wxOK | wxICON_EXCLAMATION);
    EXPECT_EQ(Status(), c.status);
    EXPECT_EQ(session_.context.settings.RecentOutFolders, history);
    EXPECT_FALSE(Written(out_, 0));
  }
}

TEST_F(ConvertTest, TheButtonMenuToolbarAndF5AllConvert) {
  MainWindow& window = Open();
  auto send = [&](wxEventType type, wxEvtHandler& target) {
    wxCommandEvent event(type, ToolkitId(CommandId::Convert));
    target.ProcessEvent(event);
  };
  const std::vector<std::pair<const char*, std::function<void()>>> ways = {
      {"Convert button", [&] { send(wxEVT_BUTTON, *window.convert_button()); }},
      {"menu", [&] { send(wxEVT_MENU, window); }},
      {"toolbar", [&] { send(wxEVT_TOOL, *window.GetToolBar()); }},
      {"F5",
       [&] {
         window.Raise();
         window.file_list()->SetFocus();
         Pump(100);
         wxUIActionSimulator().Char(WXK_F5);
         Pump(300);
       }},
  };
  for (const auto& [what, issue] : ways) {
    BoxRecorder boxes;
    issue();
    ASSERT_EQ(boxes.boxes().size(), 1u) << what;
    EXPECT_EQ(boxes.boxes()[0].text,
              "No input file(s) found. Please, add valid file(s) and try again!")
        << what;
  }
}

TEST_F(ConvertTest, SixDocumentsGiveTheCommandLinesJpegs) {
  Open([](Settings& s) { s.JPGQuality = 83; });
  Documents(6);
  // The folder as typed, without its final "/".
  ChooseOutput(out_.substr(0, out_.size() - 1));
  BoxRecorder boxes;
  EndView view;
  ProgressScript script(WatchToTheEnd(view));
  window_->RunCommand(CommandId::Convert);
  EXPECT_FALSE(script.forced_closed());
  EXPECT_TRUE(boxes.boxes().empty());

  EXPECT_EQ(view.title, "Conversion complete (6/6)");
  EXPECT_EQ(view.file_line, "Files converted: 6 of 6");
  EXPECT_EQ(view.time_line, "Time Remaining: 00:00:00");
  EXPECT_TRUE(view.time_shown);
  EXPECT_EQ(view.range, 7);
  EXPECT_EQ(view.bar, 7);
  EXPECT_EQ(view.bar_y, 60);
  EXPECT_TRUE(view.ok_enabled);
  EXPECT_EQ(Status(), "Conversion complete");
  // The folder went to the top of the history with its "/".
  EXPECT_EQ(HistoryEntry(session_.context.settings.RecentOutFolders, 0), out_);
  EXPECT_EQ(window_->folder_box()->GetValue().utf8_string(), out_);
  EXPECT_TRUE(window_->IsEnabled());

  const std::string line_out = scratch_.MakeFolder("line");
  const RunResult line = RunPictavo(scratch_, {"-i", in_, "-o", line_out, "--jpg-quality=83"});
  ASSERT_EQ(line.exit_code, 0) << line.out;
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(Name(i));
    const std::string window_jpeg = scratch_.ReadFile("out/" + Name(i) + ".jpg");
    ASSERT_FALSE(window_jpeg.empty());
    EXPECT_EQ(window_jpeg, scratch_.ReadFile("line/" + Name(i) + ".jpg"));
    const uint32_t side = 16 + 8 * static_cast<uint32_t>(i);
    testing::ExpectQuadrantJpeg(out_ + Name(i) + ".jpg", side, side + 4);
  }
}

TEST_F(ConvertTest, FourFilesOrFewerShowNoTimeLineAndRaiseTheBar) {
  Open();
  Documents(4);
  ChooseOutput(out_);
  EndView view;
  ProgressScript script(WatchToTheEnd(view));
  window_->RunCommand(CommandId::Convert);
  EXPECT_FALSE(view.time_shown);
  EXPECT_EQ(view.bar_y, 50);
  EXPECT_EQ(view.title, "Conversion complete (4/4)");
  EXPECT_EQ(view.file_line, "Files converted: 4 of 4");
  EXPECT_EQ(view.bar, 5);
}

TEST_F(ConvertTest, AnsweringNoHoldsTheRunWhileAskingAndLosesNoFile) {
  Open([](Settings& s) { s.Jobs = 1; });
  Documents(6, 64, 2400);
  ChooseOutput(out_);
  SlowAnswer answer(wxID_NO, 600);
  std::vector<int32_t> numbers_while_shown;
  ProgressDialog* open = nullptr;
  answer.while_shown = [&] {
    if (open != nullptr && open->running()) {
      numbers_while_shown.push_back(open->drawn_numbers().empty() ? 0
                                                                  : open->drawn_numbers().back());
    }
  };
  EndView view;
  auto watch = WatchToTheEnd(view);
  bool asked = false;
  ProgressScript script([&](ProgressDialog& dialog) {
    open = &dialog;
    if (!asked && !dialog.drawn_numbers().empty()) {
      asked = true;
      dialog.Close();  // as the close box does
      return false;
    }
    return watch(dialog);
  });
  window_->RunCommand(CommandId::Convert);
  ASSERT_EQ(answer.boxes.size(), 1u);
  EXPECT_EQ(answer.boxes[0].title, "Warning");
  EXPECT_EQ(answer.boxes[0].text, "Do you want to break the conversion?");
  EXPECT_EQ(answer.boxes[0].style & (wxYES_NO | wxICON_EXCLAMATION), wxYES_NO | wxICON_EXCLAMATION);
  // No file started while the question was up.
  ASSERT_EQ(numbers_while_shown.size(), 2u) << "the run ended before the question";
  EXPECT_EQ(numbers_while_shown[0], numbers_while_shown[1]);
  EXPECT_EQ(view.title, "Conversion complete (6/6)");
  EXPECT_EQ(view.file_line, "Files converted: 6 of 6");
  EXPECT_TRUE(view.ok_disabled_while_running);
  EXPECT_TRUE(view.ok_enabled);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(Written(out_, i)) << i;
}

TEST_F(ConvertTest, AnsweringYesToEscapeStartsNoFileAfterThoseInHand) {
  Open([](Settings& s) { s.Jobs = 1; });
  Documents(6);
  ChooseOutput(out_);
  // The second document keeps its worker busy until the time a file may take
  // is up, so that the key surely comes while it is in hand.
  ScopedEnv hang("PICTAVO_TEST_HANG_ON", Name(1) + ".psd");
  ScopedEnv limit("PICTAVO_TEST_FILE_TIME_LIMIT_MS", "3000");
  BoxRecorder boxes;
  boxes.QueueAnswer(wxID_YES);
  EndView view;
  auto watch = WatchToTheEnd(view);
  bool escaped = false;
  ProgressScript script([&](ProgressDialog& dialog) {
    // The key goes to the dialog once the window manager has focused it.
    if (!escaped && !dialog.IsActive()) dialog.Raise();
    if (!escaped && dialog.IsActive() && !dialog.drawn_numbers().empty() &&
        dialog.drawn_numbers().back() == 2) {
      escaped = true;
      wxUIActionSimulator().Char(WXK_ESCAPE);
      return false;
    }
    return watch(dialog);
  });
  window_->RunCommand(CommandId::Convert);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "Do you want to break the conversion?");
  EXPECT_EQ(view.title, "Conversion stopped (2/6)");
  EXPECT_EQ(view.file_line, "Conversion stopped");
  EXPECT_EQ(Status(), "Conversion stopped");
  EXPECT_TRUE(view.ok_enabled);
  // The first file was done before; the hanging one failed alone; none
  // after it was started.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Written(out_, i), i == 0) << i;
}

TEST_F(ConvertTest, WhileAFileIsInHandTheDialogShowsItsCountPathAndEstimate) {
  Open([](Settings& s) { s.Jobs = 1; });
  Documents(6);
  ChooseOutput(out_);
  // The last document holds its worker until the time a file may take is
  // up, so that the dialog shows it for a while.
  ScopedEnv hang("PICTAVO_TEST_HANG_ON", Name(5) + ".psd");
  ScopedEnv limit("PICTAVO_TEST_FILE_TIME_LIMIT_MS", "1500");
  std::string title, file_line, time_line;
  int bar = -1;
  double width = 0;
  EndView view;
  auto watch = WatchToTheEnd(view);
  ProgressScript script([&](ProgressDialog& dialog) {
    if (dialog.running() && !dialog.drawn_numbers().empty() && dialog.drawn_numbers().back() == 6 &&
        dialog.final_snapshot().number == 0) {
      title = dialog.GetTitle().utf8_string();
      file_line = dialog.file_line()->GetLabel().utf8_string();
      time_line = dialog.time_line()->GetLabel().utf8_string();
      bar = dialog.bar()->GetValue();
      width = dialog.average_width();
    }
    return watch(dialog);
  });
  window_->RunCommand(CommandId::Convert);
  EXPECT_EQ(title, "Converting (6/6)");
  EXPECT_EQ(file_line, FileLineText(in_ + Name(5) + ".psd", 280, width));
  // The fifth file took under a second, counted as one: 1000 x (6 - 6 + 1).
  EXPECT_EQ(time_line, "Time Remaining: 00:00:01");
  EXPECT_EQ(bar, 6);
  // The hanging document failed alone.
  EXPECT_EQ(view.file_line, "Files converted: 5 of 6");
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Written(out_, i), i != 5) << i;
}

TEST_F(ConvertTest, ADocumentThatCrashesItsDecoderFailsAlone) {
  Open();
  Documents(6);
  ChooseOutput(out_);
  ScopedEnv crash("PICTAVO_TEST_CRASH_ON", Name(3) + ".psd");
  EndView view;
  ProgressScript script(WatchToTheEnd(view));
  window_->RunCommand(CommandId::Convert);
  EXPECT_EQ(view.title, "Conversion complete (6/6)");
  EXPECT_EQ(view.file_line, "Files converted: 5 of 6");
  EXPECT_TRUE(view.ok_enabled);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Written(out_, i), i != 3) << i;
}

TEST_F(ConvertTest, TheFileLineIsShortenedToTheDialogsWidth) {
  Open();
  const std::string deep = scratch_.MakeFolder(
      "in/a-rather-long-folder-name-for-holding-documents/and-another-one-below-it");
  const std::string path = deep + "the-document-with-a-long-name.psd";
  // Large enough to be still in hand when the dialog first looks.
  ASSERT_TRUE(testing::WriteQuadrantPsd(path, 2400, 2400));
  session_.context.inputs.Add(path, "");
  ChooseOutput(out_);
  std::string running_line;
  double width = 0;
  EndView view;
  auto watch = WatchToTheEnd(view);
  ProgressScript script([&](ProgressDialog& dialog) {
    if (running_line.empty() && !dialog.drawn_numbers().empty()) {
      running_line = dialog.file_line()->GetLabel().utf8_string();
      width = dialog.average_width();
    }
    return watch(dialog);
  });
  window_->RunCommand(CommandId::Convert);
  ASSERT_FALSE(running_line.empty());
  ASSERT_GT(width, 2);
  const int limit = static_cast<int>(280 / width);
  const size_t half = static_cast<size_t>((limit - 3) / 2);
  EXPECT_EQ(running_line, path.substr(0, half) + "..." + path.substr(path.size() - half));
}

// Pictures of the dialog while running and at the end, with 3 and with 6
// files, when PICTAVO_SHOTS_DIR names a folder for them. The running picture
// is taken while the break question holds the run (the question itself is
// answered No without being drawn).
TEST_F(ConvertTest, Screenshots) {
  if (std::getenv("PICTAVO_SHOTS_DIR") == nullptr) GTEST_SKIP() << "PICTAVO_SHOTS_DIR not set";
  Open([](Settings& s) { s.Jobs = 1; });
  for (int count : {3, 6}) {
    window_->RunNew();
    const std::string n = std::to_string(count);
    const std::string folder =
        scratch_.MakeFolder("shots" + n + "/holiday-pictures-2026/originals/layered");
    for (int i = 0; i < count; ++i) {
      const std::string path = folder + "summer-evening-" + Name(i) + ".psd";
      ASSERT_TRUE(testing::WriteQuadrantPsd(path, 2000, 1500));
      session_.context.inputs.Add(path, "");
    }
    ChooseOutput(out_);
    SlowAnswer answer(wxID_NO, 0);
    ProgressDialog* open = nullptr;
    bool shot = false;
    answer.while_shown = [&] {
      if (shot || open == nullptr) return;
      shot = true;
      Shoot(*open, "run-" + n + "-running.png");
    };
    EndView view;
    auto watch = WatchToTheEnd(view, {}, "run-" + n + "-ended.png");
    ProgressScript script([&](ProgressDialog& dialog) {
      open = &dialog;
      // Six files: once the first is done and the estimate is known; three
      // files show none, and the first in hand is enough.
      const bool ready = count > 4 ? dialog.final_snapshot().number == 0 &&
                                         dialog.time_line()->GetLabel() != "Time Remaining: Unknown"
                                   : !dialog.drawn_numbers().empty();
      if (!shot && ready) {
        dialog.Close();
        return false;
      }
      return watch(dialog);
    });
    window_->RunCommand(CommandId::Convert);
    EXPECT_TRUE(shot);
    EXPECT_EQ(view.file_line, "Files converted: " + n + " of " + n);
  }
}

}  // namespace
}  // namespace pictavo::gui
