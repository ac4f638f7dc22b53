#include "app/startup.h"

#include <dlfcn.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/dispatcher.h"
#include "app/parameters.h"
#include "app/worker_mode.h"
#include "gui/face/face_entry.h"
#include "platform/console.h"
#include "platform/instance_lock.h"
#include "platform/process.h"
#include "platform/signals.h"

namespace pictavo {
namespace {

constexpr const char* kNoWindowFace =
    "Cannot open a window: this build has no window face. Run pictavo -h for the command line.";

#if PICTAVO_WINDOW_FACE
constexpr const char* kNoDisplay =
    "Cannot open a window: no display. Run pictavo -h for the command line.";

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && value[0] != '\0') return true;
  }
  return false;
}

// The window module: beside the executable in a build tree, else installed.
void* OpenWindowModule() {
  // Beside the executable (a build tree), then <exe>/../lib/pictavo/ of a
  // moved or packaged installation, then the configured prefix.
  const std::string program_folder = ProgramFolder();
  for (const std::string& folder : {program_folder, program_folder + "../lib/pictavo/",
                                    std::string(PICTAVO_MODULE_DIR) + "/"}) {
    if (void* module = dlopen((folder + kPictavoFaceModuleName).c_str(), RTLD_NOW | RTLD_LOCAL)) {
      return module;
    }
  }
  return nullptr;
}
#endif

// Window mode, -U and -T: the window module runs them. The module is opened
// only here, so nothing else in this process ever loads the toolkit.
void RunWindowFace(const DispatchResult& result, int argc, char** argv) {
#if PICTAVO_WINDOW_FACE
  if (!HasDisplay()) {
    PrintLine(kNoDisplay);
    return;
  }
  void* module = OpenWindowModule();
  auto entry =
      module ? reinterpret_cast<PictavoFaceEntry>(dlsym(module, kPictavoFaceEntryName)) : nullptr;
  if (entry == nullptr) {
    PrintLine(kNoWindowFace);
    return;
  }
  PictavoFaceRequest request{};
  request.abi = kPictavoFaceAbi;
  request.mode = result.outcome == DispatchOutcome::UninstallPage   ? kPictavoFaceUninstall
                 : result.outcome == DispatchOutcome::Demonstration ? kPictavoFaceScreenshot
                                                                    : kPictavoFaceWindow;
  request.folder = result.folder.c_str();
  request.argc = argc;
  request.argv = argv;
  const int outcome = entry(&request);
  if (outcome == kPictavoFaceNoDisplay) PrintLine(kNoDisplay);
  if (outcome == kPictavoFaceMismatch) PrintLine(kNoWindowFace);
    // The module stays loaded: the toolkit does not expect to be unloaded.
#else
  (void)result, (void)argc, (void)argv;
  PrintLine(kNoWindowFace);
#endif
}

}  // namespace

int RunProgram(int argc, char** argv) {
  IgnoreBrokenPipes();

  // A conversion worker of a running batch takes no lock and has no face.
  if (IsWorkerMode(argc, argv)) return RunWorkerMode();
  ChooseConversionProcesses();

  // One instance at a time, window or command line: a second start ends
  // silently, before its parameters are looked at. When no lock file can be
  // had at all, saying so beats a silent end that looks like success.
  InstanceLock::Attempt lock = InstanceLock::Take(TitleString());
  if (lock.outcome == InstanceLock::Outcome::kHeldElsewhere) return 0;
  if (lock.outcome == InstanceLock::Outcome::kUnavailable) {
    PrintLine("Error: Cannot take the single-instance lock (" + lock.error + ")");
    return 0;
  }

  auto context = std::make_unique<Context>();
  context->settings.InstanceMutex = 1;

  const DispatchResult result = Dispatch(*context, ParametersFromArgv(argc, argv));
  if (result.outcome == DispatchOutcome::Done) return result.exit_code;
  context.reset();
  RunWindowFace(result, argc, argv);
  return 0;
}

}  // namespace pictavo
