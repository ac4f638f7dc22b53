#include "window_launch.h"

#include <dlfcn.h>

#include <cstdlib>
#include <string>

#include "gui/face/face_entry.h"
#include "platform/process.h"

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
}  // namespace

std::string LaunchWindowFace(const DispatchResult& result, int argc, char** argv) {
#if PICTAVO_WINDOW_FACE
  if (!HasDisplay()) return kNoDisplay;
  void* module = OpenWindowModule();
  auto entry =
      module ? reinterpret_cast<PictavoFaceEntry>(dlsym(module, kPictavoFaceEntryName)) : nullptr;
  if (entry == nullptr) return kNoWindowFace;
  PictavoFaceRequest request{};
  request.abi = kPictavoFaceAbi;
  request.mode = result.outcome == DispatchOutcome::UninstallPage   ? kPictavoFaceUninstall
                 : result.outcome == DispatchOutcome::Demonstration ? kPictavoFaceScreenshot
                                                                    : kPictavoFaceWindow;
  request.folder = result.folder.c_str();
  request.argc = argc;
  request.argv = argv;
  const int outcome = entry(&request);
  // The module stays loaded: the toolkit does not expect to be unloaded.
  if (outcome == kPictavoFaceNoDisplay) return kNoDisplay;
  if (outcome == kPictavoFaceMismatch) return kNoWindowFace;
  return {};
#else
  (void)result, (void)argc, (void)argv;
  return kNoWindowFace;
#endif
}

}  // namespace pictavo
