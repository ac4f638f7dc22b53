/*
 * Gives the window tests a display and a running toolkit, without a main loop. A googletest global
 * environment runs once: if DISPLAY is unset or empty it starts Xvfb, reads the display number
 * Xvfb picks, exports DISPLAY and starts openbox on it. It then installs TestApp and starts the
 * toolkit, and g_ready records whether every step worked. Tests drive events through Pump and
 * PumpUntil, which poll rather than run a loop. TearDown ends the toolkit before it stops openbox
 * and then Xvfb, and main registers the environment before the tests run.
 */
#include "display.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace pictavo::gui {
namespace {

// Stays false when the display or the toolkit could not be started; the tests then skip.
bool g_ready = false;
// Zero means not started by this program; Stop ignores zero and negative values.
pid_t g_xvfb = 0;
pid_t g_openbox = 0;

class TestApp : public wxApp {
 public:
  bool OnInit() override {
    wxInitAllImageHandlers();
    return true;
  }
};

// The parent gets the child's pid, or -1 if fork fails. The child closes inherited descriptors 3
// to 255 except keep_fd, so only Xvfb's pipe end survives, then runs the program found through
// PATH and exits with 127 if exec fails.
pid_t Spawn(const std::vector<std::string>& args, int keep_fd = -1) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  for (int fd = 3; fd < 256; ++fd) {
    if (fd != keep_fd) close(fd);
  }
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execvp(argv[0], argv.data());
  _exit(127);
}

// Starts Xvfb on a free display number and openbox on it; sets DISPLAY.
bool StartXvfb() {
  int fds[2];
  if (pipe(fds) != 0) return false;
  // With -displayfd, Xvfb picks a free display and writes its number and a newline to the given
  // descriptor.
  g_xvfb = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24",
                  "-nolisten", "tcp"},
                 fds[1]);
  // The parent's write end is closed so the read loop sees end of file if Xvfb dies without
  // writing, instead of blocking forever.
  close(fds[1]);
  std::string number;
  char c;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  // No number read means Xvfb did not start; g_xvfb may still hold its pid, so TearDown stops it.
  if (number.empty()) return false;
  setenv("DISPLAY", (":" + number).c_str(), 1);
  g_openbox = Spawn({"openbox", "--sm-disable"});
  // There is no readiness check for openbox; the fixed pause gives it time to take over the screen
  // before windows are made.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  return true;
}

// SIGTERM and then waitpid, so the child is reaped; resetting pid makes a second call do nothing.
void Stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  pid = 0;
}

class DisplayEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    // A DISPLAY already set is used as it is; if Xvfb cannot be started, SetUp returns with
    // g_ready false.
    if ((display == nullptr || display[0] == '\0') && !StartXvfb()) return;
    wxApp::SetInstance(new TestApp);
    // Static so they outlive SetUp, since wxEntryStart takes argc by reference and keeps using
    // argv.
    static int argc = 1;
    static char name[] = "pictavo_gui_window_tests";
    static char* argv[] = {name, nullptr};
    if (!wxEntryStart(argc, argv)) return;
    // CallOnInit runs TestApp::OnInit, which loads the image handlers.
    g_ready = wxTheApp->CallOnInit();
  }
  void TearDown() override {
    // The toolkit is only shut down when it was started.
    if (g_ready) {
      wxTheApp->OnExit();
      wxEntryCleanup();
    }
    Stop(g_openbox);
    Stop(g_xvfb);
  }
};

}  // namespace

bool DisplayReady() {
  return g_ready;
}

std::string DisplayName() {
  const char* display = std::getenv("DISPLAY");
  return display ? display : "";
}

// Handles pending events and yields in 5 ms slices until the time is up; with ms of 0 or less
// nothing is handled at all.
void Pump(int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    wxTheApp->ProcessPendingEvents();
    wxYield();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// done is checked before each 10 ms slice, so a condition already true returns at once; the time
// limit is only checked between slices and can be passed by up to one slice.
bool PumpUntil(const std::function<bool()>& done, int ms) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    Pump(10);
  }
  return true;
}

}  // namespace pictavo::gui

// The environment is registered after googletest parses its flags, and its SetUp runs before the
// first test.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new pictavo::gui::DisplayEnvironment);
  return RUN_ALL_TESTS();
}
