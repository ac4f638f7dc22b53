#pragma once

// The platform's file and folder choosers, behind functions that tests can
// answer in place of the user.

#include <functional>
#include <string>
#include <vector>

class wxWindow;

namespace pictavo::gui {

enum class FileChooserKind { kOpenOne, kOpenMany, kSave };

struct FileRequest {
  FileChooserKind kind = FileChooserKind::kOpenOne;
  std::string title;
  std::string start;     // the file offered first, or a folder ending in "/"
  std::string wildcard;  // "label|patterns|label|patterns..."
};

// The chosen files; empty when the chooser was cancelled.
std::vector<std::string> ChooseFiles(wxWindow* parent, const FileRequest& request);
// The chosen folder; empty when the chooser was cancelled.
std::string ChooseFolder(wxWindow* parent, const std::string& title, const std::string& start);

// While set, the choosers do not open: these answer instead. Null restores
// the real choosers.
using FileAnswer = std::function<std::vector<std::string>(const FileRequest& request)>;
using FolderAnswer = std::function<std::string(const std::string& title, const std::string& start)>;
void SetFileAnswer(FileAnswer answer);
void SetFolderAnswer(FolderAnswer answer);

}  // namespace pictavo::gui
