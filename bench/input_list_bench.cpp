// Times the window's list imports, export and delete on long lists, and how
// long the window's thread goes without handling a timer tick meanwhile.
//
//   input_list_bench <work-folder/>
//
// Makes 100,000 one-byte documents and a list file naming them, and a
// folder of 20,000 documents, below the work folder; then, on a main window
// shown on $DISPLAY: imports the list, selects every row and deletes it,
// drops the folder, and exports the 20,000 rows. For each it prints the wall
// time until the task ended (the progress window's 700 ms stay excluded) and
// the longest gap between ticks of a 10 ms timer while the window was busy.

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/listctrl.h>
#include <wx/log.h>
#include <wx/timer.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "batch/collection/input_collection.h"
#include "gui/face/session.h"
#include "gui/input_list/choosers.h"
#include "gui/main_window/main_window.h"

namespace {

using namespace pictavo;
using namespace pictavo::gui;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

std::vector<std::string> MakeDocuments(const std::string& folder, int count) {
  std::filesystem::create_directories(folder);
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "doc%06d.psd", i);
    paths.push_back(folder + name);
    std::ofstream(paths.back(), std::ios::binary) << 'x';
  }
  return paths;
}

// Ticks every 10 ms and keeps the longest gap between two ticks, and the
// moment the job's task was first seen ended.
struct TickWatch : wxTimer {
  explicit TickWatch(ConversionJob& job) : job(job) { Start(10); }
  void Reset() {
    last = Clock::now();
    longest = {};
    ended = {};
    saw_running = false;
  }
  void Notify() override {
    const auto now = Clock::now();
    if (now - last > longest) {
      longest = now - last;
      longest_at = now;
    }
    last = now;
    if (!job.finished) saw_running = true;
    if (saw_running && job.finished && ended == Clock::time_point{}) ended = now;
  }
  ConversionJob& job;
  Clock::time_point last;
  Clock::duration longest{};
  Clock::time_point longest_at{};
  Clock::time_point ended{};
  bool saw_running = false;
};

void Report(const char* what, Clock::time_point start, Clock::time_point end,
            const TickWatch& ticks, size_t rows) {
  std::printf("%-30s %8.1f ms   longest tick gap %6.1f ms (ending at %6.1f ms)   rows %zu\n", what,
              Ms(end - start), Ms(ticks.longest), Ms(ticks.longest_at - start), rows);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: input_list_bench <work-folder/>\n");
    return 2;
  }
  const std::string work = argv[1];
  setvbuf(stdout, nullptr, _IOLBF, 0);
  const auto make_start = Clock::now();
  const std::vector<std::string> listed = MakeDocuments(work + "listed/", 100000);
  MakeDocuments(work + "folder/", 20000);
  {
    std::ofstream list(work + "list.txt", std::ios::binary);
    for (const std::string& path : listed) list << path << "\n";
  }
  std::printf("fixtures made in %.0f ms\n", Ms(Clock::now() - make_start));

  int wx_argc = 1;
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(wx_argc, argv)) {
    std::fprintf(stderr, "no display\n");
    return 1;
  }
  wxTheApp->CallOnInit();
  wxInitAllImageHandlers();
  // Messages of the toolkit go to the console, not to a box nobody answers.
  delete wxLog::SetActiveTarget(new wxLogStderr);
  {
    Session session;
    PrepareSession(session, true);
    LoadImagesAndThemes(session);
    auto* window = new MainWindow(session);
    window->ShowAfterBuild();
    TickWatch ticks(session.context.job);
    auto settle = [&](int ms) {
      const auto until = Clock::now() + std::chrono::milliseconds(ms);
      while (Clock::now() < until) {
        wxTheApp->Yield(true);
        wxMilliSleep(2);
      }
    };
    settle(300);

    // List import of 100,000 entries.
    SetFileAnswer([&](const FileRequest&) { return std::vector<std::string>{work + "list.txt"}; });
    ticks.Reset();
    auto start = Clock::now();
    window->ImportList();
    Report("import list of 100,000", start, ticks.ended, ticks, window->rows().size());

    // Select all and delete (Ctrl+A, Ctrl+Del).
    window->file_list()->SetFocus();
    settle(100);
    ticks.Reset();
    start = Clock::now();
    window->RunCommand(CommandId::SelectAll);
    window->RunCommand(CommandId::Delete);
    const auto deleted = Clock::now();
    settle(50);
    Report("select all + delete 100,000", start, deleted, ticks, window->rows().size());

    // Folder of 20,000 files dropped on the window.
    ticks.Reset();
    start = Clock::now();
    window->TakeDroppedPaths({work + "folder"});
    Report("dropped folder of 20,000", start, ticks.ended, ticks, window->rows().size());

    // Export of those 20,000 rows.
    SetFileAnswer([&](const FileRequest&) { return std::vector<std::string>{work + "out.txt"}; });
    ticks.Reset();
    start = Clock::now();
    window->ExportList();
    Report("export of 20,000 rows", start, ticks.ended, ticks, window->rows().size());
    std::printf("exported list: %ju bytes\n",
                static_cast<uintmax_t>(std::filesystem::file_size(work + "out.txt")));

    SetFileAnswer(nullptr);
    window->Destroy();
    settle(50);
  }
  wxTheApp->OnExit();
  wxEntryCleanup();
  return 0;
}
