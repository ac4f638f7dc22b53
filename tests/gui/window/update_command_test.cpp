// The update check in the window: the `Updates` command asks the server off
// the window's thread and shows the outcome's box; the scheduled check at
// start asks first and writes the settings file. Servers are local ones.

#include <gtest/gtest.h>
#include <wx/msgdlg.h>
#include <wx/toolbar.h>

#include <chrono>
#include <cstdio>
#include <optional>

#include "gui/updates/startup_check.h"
#include "platform/clock.h"
#include "recorders.h"
#include "update/local_http_server.h"
#include "window_fixture.h"

namespace pictavo::gui {
namespace {

// A minimal HTTP/1.0 reply head. Each case appends its own body, such as "311" or "310", after the
// blank line.
constexpr const char* kHead = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";
// The wait is generous so that a slow local check still counts as a pass. A wait that times out is
// a failure, not a hang.
constexpr int kBoxWaitMs = 15000;

class UpdateCommandTest : public WindowTest {
 protected:
  // Waits until `count` boxes were shown.
  bool WaitForBoxes(size_t count) {
    // This returns false if fewer than `count` boxes were recorded within kBoxWaitMs.
    return PumpUntil([&] { return boxes_.boxes().size() >= count; }, kBoxWaitMs);
  }
  bool WaitUntilIdle() {
    // The next case changes PICTAVO_UPDATE_URL, so it must not start while this check still runs.
    return PumpUntil([&] { return !window_->update_check().running(); }, kBoxWaitMs);
  }

  // As fixture members, the recorder and the opener collector are live before Open builds the
  // window, and they stay live until the test ends.
  BoxRecorder boxes_;
  OpenedTargets opened_;
};

enum class Trigger { kToolbar, kMenu };

// Both routes to the command are exercised, the toolbar button and the menu item, because each may
// dispatch differently.
void Issue(MainWindow& window, Trigger trigger) {
  const int id = ToolkitId(CommandId::Updates);
  if (trigger == Trigger::kToolbar) {
    window.GetToolBar()->OnLeftClick(id, false);  // what a click on the button does
  } else {
    window.ProcessCommand(id);  // what choosing the menu item does
  }
}

TEST_F(UpdateCommandTest, ShowsTheBoxOfWhatTheServerSays) {
  struct Case {
    const char* label;
    std::optional<std::string> body;  // nullopt: no server (a refused port or no address)
    bool no_address;
    Trigger trigger;
    std::string title;
    std::string text;
    long style;
  };
  // One case per outcome: a newer version, the current version, a refused connection, and no
  // address at all.
  const Case cases[] = {
      {"311", "311", false, Trigger::kToolbar, "New Update",
       "A new version of Pictavo is available! Are you ready to download it right now?",
       wxYES_NO | wxICON_QUESTION},
      {"310", "310", false, Trigger::kMenu, "No Update",
       "There is no update of Pictavo yet. You're using the most recent version.",
       wxOK | wxICON_INFORMATION},
      {"refused", std::nullopt, false, Trigger::kMenu, "Error", "Internet connection problems!",
       wxOK | wxICON_ERROR},
      {"no address", std::nullopt, true, Trigger::kToolbar, "Check for Updates",
       "Checking for updates is not available in this build.", wxOK | wxICON_INFORMATION},
  };
  MainWindow& window = Open();
  for (const Case& c : cases) {
    std::optional<LocalHttpServer> server;
    RefusingPort refusing;
    // By default the address points at a port that refuses connections. Cases with a body replace
    // it with the server's URL, and "no address" clears it.
    std::string url = "http://127.0.0.1:" + std::to_string(refusing.port()) + "/files/vexlo.dat";
    if (c.body) {
      server.emplace(Answering({kHead + *c.body}));
      ASSERT_TRUE(server->listening());
      url = server->Url();
    }
    if (c.no_address) url.clear();
    ScopedEnv address("PICTAVO_UPDATE_URL", url);

    // The count is taken before issuing so that each case checks only the box it caused, even
    // though the recorder keeps all the earlier ones.
    const size_t before = boxes_.boxes().size();
    Issue(window, c.trigger);
    ASSERT_TRUE(WaitForBoxes(before + 1)) << c.label;
    ASSERT_TRUE(WaitUntilIdle()) << c.label;
    const ShownBox& box = boxes_.boxes().back();
    EXPECT_EQ(box.title, c.title) << c.label;
    EXPECT_EQ(box.text, c.text) << c.label;
    // Only the button and icon bits are compared, so other style flags the window adds do not
    // matter.
    EXPECT_EQ(box.style & (wxYES_NO | wxOK | wxICON_MASK), c.style) << c.label;
    if (server) {
      EXPECT_NE(server->Request().find("User-Agent: Pictavo 3.1\r\n"), std::string::npos)
          << c.label;
    }
  }
  // Exactly one box per case, so no outcome showed a second box.
  EXPECT_EQ(boxes_.boxes().size(), std::size(cases));
  // The "New Update" question was answered No: no page was opened.
  EXPECT_TRUE(opened_.targets().empty());
}

TEST_F(UpdateCommandTest, NewUpdateAnsweredYesOpensTheProductPage) {
  LocalHttpServer server(Answering({std::string(kHead) + "311"}));
  ASSERT_TRUE(server.listening());
  ScopedEnv address("PICTAVO_UPDATE_URL", server.Url());
  MainWindow& window = Open();
  // The queued Yes is consumed by the "New Update" question, which then opens the product page
  // through the shell opener.
  boxes_.QueueAnswer(wxID_YES);
  window.RunCommand(CommandId::Updates);
  ASSERT_TRUE(WaitForBoxes(1));
  EXPECT_EQ(boxes_.boxes()[0].title, "New Update");
  EXPECT_EQ(opened_.targets(), std::vector<std::string>{"https://quorvane.example/pictavo/"});
}

TEST_F(UpdateCommandTest, TheWindowStaysResponsiveWhileTheServerIsSilentAndClosesAtOnce) {
  LocalHttpServer server(NeverAnswering());
  ASSERT_TRUE(server.listening());
  ScopedEnv address("PICTAVO_UPDATE_URL", server.Url());
  MainWindow& window = Open();

  const auto start = std::chrono::steady_clock::now();
  window.RunCommand(CommandId::Updates);
  // The silent server never answers, so returning within 500 ms shows that the request runs off
  // the window's thread.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_TRUE(window.update_check().running());
  // A second command while the first check runs starts nothing.
  window.RunCommand(CommandId::Updates);

  // The window's own events go on being handled meanwhile.
  bool handled = false;
  // A queued call that runs proves the window's event loop is still dispatching while the check is
  // pending.
  window.CallAfter([&] { handled = true; });
  EXPECT_TRUE(PumpUntil([&] { return handled; }, 1000));
  window.ShowStatus("Still here");
  Pump(300);
  EXPECT_TRUE(window.update_check().running());
  EXPECT_TRUE(boxes_.boxes().empty());

  // Closing stops the check instead of waiting for its time-out.
  const auto closing = std::chrono::steady_clock::now();
  window.Close();
  // The window was closed here, so clearing window_ keeps TearDown from destroying it a second
  // time.
  window_ = nullptr;
  ASSERT_TRUE(PumpUntil([] { return wxTopLevelWindows.IsEmpty(); }, 5000));
  // Well under the check's time-out, so closing cancels the pending request rather than waiting it
  // out.
  EXPECT_LT(std::chrono::steady_clock::now() - closing, std::chrono::seconds(3));
  Pump(200);
  EXPECT_TRUE(boxes_.boxes().empty());
}

// One hour in seconds, to match the seconds-based UpdateDate.
constexpr int64_t kHour = 60 * 60;

TEST_F(UpdateCommandTest, StartupCheckAsksWhenDueAndWritesTheDate) {
  struct Case {
    const char* label;
    int32_t range;
    int64_t ago;
    bool asked;
  };
  // Range 0 is due after 24 hours: 25 hours asks and 23 hours does not. Range 5 never asks,
  // however old the date.
  const Case cases[] = {
      {"daily, 25 hours ago", 0, 25 * kHour, true},
      {"daily, 23 hours ago", 0, 23 * kHour, false},
      {"never, a year ago", 5, 365 * 24 * kHour, false},
  };
  // If a case answered Yes by mistake, the check would fail on this refusing port immediately
  // instead of waiting.
  RefusingPort refusing;  // a Yes by mistake fails at once
  ScopedEnv address("PICTAVO_UPDATE_URL",
                    "http://127.0.0.1:" + std::to_string(refusing.port()) + "/files/vexlo.dat");
  MainWindow& window = Open();
  Settings& settings = session_.context.settings;
  const std::string file = "config/Quorvane/vexlo/config.ini";
  for (const Case& c : cases) {
    // The settings file is removed so that what is read back was written by this case alone; a
    // case that does not ask must leave it empty.
    std::remove(scratch_.Path(file).c_str());
    settings.UpdateRange = c.range;
    // UpdateDate is stored as 32-bit seconds, `ago` seconds before now.
    settings.UpdateDate = static_cast<int32_t>(LocalSecondsNow() - c.ago);
    const int32_t before = settings.UpdateDate;
    const size_t shown = boxes_.boxes().size();
    const int64_t start = LocalSecondsNow();

    // No answer is queued, so BoxRecorder answers the "Check for Updates" question No and no
    // request is made.
    RunStartupUpdateCheck(window);  // the question is answered No
    Pump(100);
    ASSERT_EQ(boxes_.boxes().size(), shown + (c.asked ? 1 : 0)) << c.label;
    EXPECT_FALSE(window.update_check().running()) << c.label;
    const std::string written = scratch_.ReadFile(file);
    if (!c.asked) {
      EXPECT_EQ(settings.UpdateDate, before) << c.label;
      EXPECT_EQ(written, "") << c.label;
      continue;
    }
    const ShownBox& box = boxes_.boxes().back();
    EXPECT_EQ(box.title, "Check for Updates") << c.label;
    EXPECT_EQ(box.text, "Do you want to check for updates?") << c.label;
    EXPECT_EQ(box.style & (wxYES_NO | wxOK | wxICON_MASK), wxYES_NO | wxICON_QUESTION) << c.label;
    // A case that asked must have moved the date to now or later, not kept the old date.
    EXPECT_GE(settings.UpdateDate, start) << c.label;
    EXPECT_NE(written.find("Update Date = " + std::to_string(settings.UpdateDate) + "\r\n"),
              std::string::npos)
        << c.label << ":\n"
        << written;
  }
}

TEST_F(UpdateCommandTest, StartupCheckAnsweredYesShowsWhatTheServerSays) {
  LocalHttpServer server(Answering({std::string(kHead) + "311"}));
  ASSERT_TRUE(server.listening());
  ScopedEnv address("PICTAVO_UPDATE_URL", server.Url());
  // Range 1 with a date 8 days old makes the startup check due before the window opens.
  MainWindow& window = Open([](Settings& settings) {
    settings.UpdateRange = 1;
    settings.UpdateDate = static_cast<int32_t>(LocalSecondsNow() - 8 * 24 * kHour);
  });
  // Only one Yes is queued. The second box, "New Update", finds the queue empty, is answered No,
  // and opens nothing.
  boxes_.QueueAnswer(wxID_YES);  // check now; then No to the new version
  RunStartupUpdateCheck(window);
  ASSERT_TRUE(WaitForBoxes(2));
  EXPECT_EQ(boxes_.boxes()[0].title, "Check for Updates");
  EXPECT_EQ(boxes_.boxes()[1].title, "New Update");
  EXPECT_TRUE(opened_.targets().empty());
}

}  // namespace
}  // namespace pictavo::gui
