#include "gui/face/window_face.h"

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include "gui/face/session.h"
#include "gui/input_list/list_files.h"
#include "gui/main_window/main_window.h"
#include "gui/run/conversion_run.h"
#include "gui/screenshot/screenshot.h"
#include "gui/uninstall/uninstall_window.h"
#include "gui/updates/startup_check.h"
#include "platform/file_info.h"
#include "settings/settings_file.h"

namespace pictavo::gui {
namespace {

class FaceApp : public wxApp {
 public:
  bool OnInit() override {
    wxInitAllImageHandlers();
    return true;
  }
};

}  // namespace

void RunMainWindowMode() {
  Session session;
  PrepareSession(session, true);
  UseWorkerProcesses();
  LoadImagesAndThemes(session);
  auto* window = new MainWindow(session);
  window->ShowAfterBuild();
  // Once the loop runs, so that the question stands over the shown window.
  window->CallAfter([window] { RunStartupUpdateCheck(*window); });
  // Paths given as plain parameters ("Open with" of a file manager) are
  // taken as if dropped on the window.
  std::vector<std::string> parameters;
  for (int i = 1; i < wxTheApp->argc; ++i) parameters.push_back(wxTheApp->argv[i].utf8_string());
  const std::vector<std::string> paths = WindowModePaths(parameters, CurrentFolder());
  if (!paths.empty()) window->CallAfter([window, paths] { window->TakeDroppedPaths(paths); });
  wxTheApp->OnRun();
  // The window stored its geometry when it closed.
  WriteSettingsFile(session.context.settings, EnabledFormatsOf(session.context.formats));
}

int RunWindowFace(PictavoFaceMode mode, const std::string& folder, int argc, char** argv) {
  wxApp::SetInstance(new FaceApp);
  // wxEntryStart fails when GTK cannot open the display.
  if (!wxEntryStart(argc, argv)) return kPictavoFaceNoDisplay;
  if (!wxTheApp->CallOnInit()) {
    wxEntryCleanup();
    return kPictavoFaceNoDisplay;
  }
  switch (mode) {
    case kPictavoFaceWindow:
      RunMainWindowMode();
      break;
    case kPictavoFaceUninstall:
      RunUninstallWindow();
      break;
    case kPictavoFaceScreenshot:
      TakeScreenshots(folder);
      break;
  }
  wxTheApp->OnExit();
  wxEntryCleanup();
  return kPictavoFaceDone;
}

}  // namespace pictavo::gui
