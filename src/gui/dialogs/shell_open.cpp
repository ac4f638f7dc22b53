/*
 * Opens targets with the browser or the default application, unless a test opener has been
 * installed. The same file also builds the manual's path and the feedback mail link.
 */
#include "gui/dialogs/shell_open.h"

#include <wx/utils.h>

#include "gui/dialogs/addresses.h"
#include "gui/themes/theme_table.h"
#include "platform/files.h"
#include "settings/settings.h"

#ifndef PICTAVO_DATA_DIR
#define PICTAVO_DATA_DIR "/usr/local/share"
#endif

namespace pictavo::gui {
namespace {

std::function<void(const std::string&)>& Opener() {
  // The function-local static starts empty, and an empty opener means the real launch below.
  static std::function<void(const std::string&)> opener;
  return opener;
}

}  // namespace

void OpenWithShell(const std::string& target) {
  if (Opener()) {
    Opener()(target);
    return;
  }
  const wxString text = wxString::FromUTF8(target);
  // rfind with position 0 is a prefix test, so any target starting with "http" goes to the
  // browser.
  if (target.rfind("http", 0) == 0 || target.rfind("mailto:", 0) == 0) {
    wxLaunchDefaultBrowser(text);
  } else {
    wxLaunchDefaultApplication(text);
  }
}

void SetShellOpener(std::function<void(const std::string&)> opener) {
  Opener() = std::move(opener);
}

std::string ManualPath(const std::string& program_folder) {
  // The folder is joined without a separator, so it must already end with one. A manual beside the
  // program wins over the installed one.
  const std::string beside = program_folder + "manual.html";
  if (FileExists(beside)) return beside;
  return InstalledDataFolder(program_folder, PICTAVO_DATA_DIR) + "/doc/pictavo/manual.html";
}

std::string FeedbackMailLink() {
  // No space is put between TitleString and "Feedback".
  return "mailto:" + std::string(kSupportMail) + "?subject=" + TitleString() + "Feedback";
}

}  // namespace pictavo::gui
