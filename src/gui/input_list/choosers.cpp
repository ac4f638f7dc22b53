/*
 * Opens the toolkit's file and folder dialogs and returns the chosen paths as UTF-8 strings. Each
 * chooser first checks its process-wide stored answer; when one is set, it returns that answer's
 * result and shows no dialog.
 */
#include "gui/input_list/choosers.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>

#include "gui/input_list/list_files.h"

namespace pictavo::gui {
namespace {

// As a function-local static, the answer is built on first use, so it can be set before any
// chooser has run.
FileAnswer& file_answer() {
  static FileAnswer answer;
  return answer;
}

FolderAnswer& folder_answer() {
  static FolderAnswer answer;
  return answer;
}

wxString FromUtf8(const std::string& text) {
  return wxString::FromUTF8(text.data(), text.size());
}

}  // namespace

void SetFileAnswer(FileAnswer answer) {
  file_answer() = std::move(answer);
}

void SetFolderAnswer(FolderAnswer answer) {
  folder_answer() = std::move(answer);
}

std::vector<std::string> ChooseFiles(wxWindow* parent, const FileRequest& request) {
  // A non-empty function answers here; an empty one falls through to the real dialog.
  if (file_answer()) return file_answer()(request);
  long style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
  if (request.kind == FileChooserKind::kOpenMany) style |= wxFD_MULTIPLE;
  // The overwrite question is the program's own, asked after ".txt" is added.
  if (request.kind == FileChooserKind::kSave) style = wxFD_SAVE;
  // For example, "/home/a/list.txt" splits into the folder "/home/a/" and the name "list.txt". A
  // start ending in "/" gives an empty name, and a start with no slash is taken whole as the name.
  const std::string folder = FolderPart(request.start);
  const std::string name = request.start.substr(folder.size());
  wxFileDialog chooser(parent, FromUtf8(request.title), FromUtf8(folder), FromUtf8(name),
                       FromUtf8(request.wildcard), style);
  std::vector<std::string> chosen;
  if (chooser.ShowModal() != wxID_OK) return chosen;
  wxArrayString paths;
  // Only the multi-choice dialog returns several paths; the other kinds give the single path from
  // GetPath.
  if (request.kind == FileChooserKind::kOpenMany) {
    chooser.GetPaths(paths);
  } else {
    paths.push_back(chooser.GetPath());
  }
  for (const wxString& path : paths) chosen.push_back(path.utf8_string());
  return chosen;
}

std::string ChooseFolder(wxWindow* parent, const std::string& title, const std::string& start) {
  if (folder_answer()) return folder_answer()(title, start);
  wxDirDialog chooser(parent, FromUtf8(title), FromUtf8(start),
                      wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
  if (chooser.ShowModal() != wxID_OK) return {};
  return chooser.GetPath().utf8_string();
}

}  // namespace pictavo::gui
