// The main window's side of the input list: adding files and folders,
// importing and exporting list files, choosing the output folder.

#include <wx/bmpcbox.h>

#include <mutex>

#include "batch/collection/input_collection.h"
#include "formats/open_filter.h"
#include "gui/input_list/add_chooser.h"
#include "gui/input_list/choosers.h"
#include "gui/input_list/list_files.h"
#include "gui/input_list/task_progress.h"
#include "gui/main_window/box_entries.h"
#include "gui/main_window/main_window.h"
#include "platform/file_info.h"
#include "platform/files.h"

namespace pictavo::gui {
namespace {

// Marks the window busy for as long as a progress window runs its task.
class TaskScope {
 public:
  // Sets the flag on construction and clears it on destruction, so the flag is false again however
  // the scope is left. The drop handling reads this flag to refuse a second task.
  explicit TaskScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~TaskScope() { flag_ = false; }
  TaskScope(const TaskScope&) = delete;
  TaskScope& operator=(const TaskScope&) = delete;

 private:
  bool& flag_;
};

// Zeroes the job's counter under its lock, because a running task may be updating it. Callers do
// this before a task whose completion text reports the count.
void ResetCount(ConversionJob& job) {
  std::lock_guard<std::mutex> guard(job.lock);
  job.count = 0;
}

}  // namespace

void MainWindow::TakeFocusBack() {
  Enable();
  Raise();
  list_->SetFocus();
}

// Brings rows_ up to date with context.inputs. It copies the paths past the last shown row while
// holding the job lock, and after releasing it may set the output folder and then appends. It is
// the poll callback of import tasks and also runs after each add.
void MainWindow::ShowNewInputs() {
  Context& context = session_.context;
  std::vector<std::string> fresh;
  {
    std::lock_guard<std::mutex> guard(context.job.lock);
    // The list was emptied behind the rows' back (a fresh run state): the
    // rows follow it rather than show files that are no longer listed.
    if (context.inputs.size() < rows_.size()) {
      // Selection is cleared on every row (-1) before the rows vanish, so no selected index points
      // past the new end.
      list_->SetItemState(-1, 0, wxLIST_STATE_SELECTED);
      rows_.clear();
      list_->RowsChanged();
    }
    // Only indices from rows_.size() onward are new: with 3 rows and 5 inputs, inputs 3 and 4 are
    // copied.
    for (std::size_t i = rows_.size(); i < context.inputs.size(); ++i) {
      fresh.push_back(context.inputs[i].path);
    }
  }
  if (fresh.empty()) return;
  // With no output folder chosen yet, this defaults it to the folder being imported, or else to
  // the first new file's folder, and records it in the history.
  if (folder_box_->GetValue().empty()) {
    const std::string folder =
        context.run.InputPath.empty() ? FolderPart(fresh.front()) : context.run.InputPath;
    AddFolderToHistory(context.settings, folder);
    context.run.OutputFolder = folder;
    RefillFolderBox();
  }
  // fresh is not used after this, so its strings are moved in.
  rows_.insert(rows_.end(), std::make_move_iterator(fresh.begin()),
               std::make_move_iterator(fresh.end()));
  list_->RowsChanged();
}

void MainWindow::ShowSampleRows(const std::vector<std::string>& paths) {
  rows_.insert(rows_.end(), paths.begin(), paths.end());
  list_->RowsChanged();
}

void MainWindow::OpenAddChooser() {
  switch (ShowAddChooser(this, session_)) {
    case AddChoice::kFiles:
      AddFiles();
      break;
    case AddChoice::kFolder:
      AddFolder();
      break;
    case AddChoice::kNone:
      break;
  }
  // Focus returns to the list whatever was chosen, including nothing.
  TakeFocusBack();
}

bool MainWindow::AddFiles() {
  Context& context = session_.context;
  FileRequest request;
  request.kind = FileChooserKind::kOpenMany;
  request.title = Text("Dialog", "Select Input Files");
  request.start = context.run.CurrentInput;
  request.wildcard = BuildOpenFilter(context.formats, context.messages);
  bool added = false;
  // Each chosen path goes through AddInputFile; added only reports whether at least one was
  // accepted.
  for (const std::string& path : ChooseFiles(this, request)) {
    if (AddInputFile(context, path)) added = true;
  }
  ShowNewInputs();
  // The start path is used once; the next file chooser opens without it.
  context.run.CurrentInput.clear();
  SendSizeEvent();
  TakeFocusBack();
  return added;
}

bool MainWindow::AddFolder() {
  Context& context = session_.context;
  // The start folder is the last imported input folder, else the folder of the last single input
  // path, else empty.
  std::string start = context.run.InputPath;
  if (start.empty() && !context.run.CurrentInput.empty()) {
    start = FolderPart(context.run.CurrentInput);
  }
  const std::string folder = ChooseFolder(this, Text("Dialog", "Select Input Folder"), start);
  TakeFocusBack();
  // An empty result or a path that is not a folder returns false before any run state or counter
  // changes.
  if (folder.empty() || !IsFolder(folder)) return false;
  ResetCount(context.job);
  // The trailing slash is kept in InputPath, which ImportFolderWithProgress and ShowNewInputs both
  // read.
  context.run.InputPath = WithFinalSlash(folder);
  ImportFolderWithProgress();
  return true;
}

void MainWindow::ImportFolderWithProgress() {
  Context& context = session_.context;
  ProgressRequest request;
  request.title = Text("Dialog", "Import Progress");
  request.maximum = CountFolderEntries(context.run.InputPath);
  request.break_question = Question::BreakImport;
  request.task = [](Context& task_context) { ImportFolderTask(task_context); };
  // On each poll, the inputs collected so far are pulled into the rows.
  request.on_poll = [this] { ShowNewInputs(); };
  // task_running_ stays true until this function returns.
  TaskScope busy(task_running_);
  // At the end, the status bar shows either the not-complete text or the complete text with the
  // task's count filled in.
  RunWithProgress(this, context, request, [this](const ProgressOutcome& outcome) {
    ShowStatus(outcome.broken ? Text("Msg", "Import is not complete")
                              : FillPlaceholders(Text("Msg", "Import complete"),
                                                 std::to_string(outcome.count)));
  });
  TakeFocusBack();
}

namespace {

// Filter pairs in the toolkit's description|pattern form: text files as *.txt and *.lst, then all
// files.
std::string ListFilter(const MessageTable& messages) {
  return messages.Text("Dialog", "Text Files") + "|*.txt;*.lst|" +
         messages.Text("Dialog", "All Files") + " (*.*)|*.*";
}

}  // namespace

bool MainWindow::ImportList() {
  Context& context = session_.context;
  FileRequest request;
  request.kind = FileChooserKind::kOpenOne;
  request.title = Text("Dialog", "Import Input Files");
  request.start = DefaultListFile(context.run.CurrentInput);
  request.wildcard = ListFilter(context.messages);
  const std::vector<std::string> chosen = ChooseFiles(this, request);
  TakeFocusBack();
  // Nothing chosen, or a file of unknown or non-positive size, returns false before the counter or
  // CurrentInput is touched.
  if (chosen.empty()) return false;
  const std::optional<int64_t> size = FileSize(chosen.front());
  if (!size || *size <= 0) return false;
  ResetCount(context.job);
  context.run.CurrentInput = chosen.front();

  ProgressRequest progress;
  progress.title = Text("Dialog", "Import Progress");
  // The bar's maximum is the file's line-feed count, or 0 when that count is unavailable.
  progress.maximum = CountLineFeeds(context.run.CurrentInput).value_or(0);
  progress.break_question = Question::BreakImport;
  progress.task = [](Context& task_context) { ImportListTask(task_context); };
  progress.on_poll = [this] { ShowNewInputs(); };
  TaskScope busy(task_running_);
  RunWithProgress(this, context, progress, [this](const ProgressOutcome& outcome) {
    ShowStatus(outcome.broken ? Text("Msg", "Import is not complete")
                              : FillPlaceholders(Text("Msg", "Import complete"),
                                                 std::to_string(outcome.count)));
  });
  TakeFocusBack();
  return true;
}

void MainWindow::ExportList() {
  Context& context = session_.context;
  // With no rows there is nothing to write, so this warns and returns before any chooser opens.
  if (rows_.empty()) {
    ShowWarning(this, context.messages, Text("Msg", "Empty input files"));
    TakeFocusBack();
    return;
  }
  FileRequest request;
  request.kind = FileChooserKind::kSave;
  request.title = Text("Dialog", "Export Input Files");
  request.start = DefaultListFile(context.run.CurrentInput);
  request.wildcard = ListFilter(context.messages);
  const std::vector<std::string> chosen = ChooseFiles(this, request);
  TakeFocusBack();
  if (chosen.empty()) return;
  // The extension is applied before the overwrite check, so the check looks at the file that will
  // be written.
  const std::string file = WithListExtension(chosen.front());
  const std::optional<int64_t> size = FileSize(file);
  // Asks only when the file exists with content; an existing empty file is written over without
  // asking.
  if (size && *size > 0 && !Ask(this, context.messages, Question::Overwrite)) {
    TakeFocusBack();
    return;
  }
  ResetCount(context.job);
  context.run.CurrentInput = file;

  ProgressRequest progress;
  progress.title = Text("Dialog", "Export Progress");
  progress.maximum = static_cast<int64_t>(rows_.size());
  progress.break_question = Question::BreakExport;
  // The rows stay as they are: the window is disabled while the task runs.
  progress.task = [this](Context& task_context) { ExportListTask(task_context, rows_); };
  // The row count is taken now, so the completion check compares against the rows that were
  // exported.
  const std::size_t rows = rows_.size();
  TaskScope busy(task_running_);
  RunWithProgress(this, context, progress, [this, rows](const ProgressOutcome& outcome) {
    // A list that could not be written counts no entries; saying it is
    // complete would hide that nothing was saved.
    const bool complete = !outcome.broken && static_cast<std::size_t>(outcome.count) == rows;
    ShowStatus(complete
                   ? FillPlaceholders(Text("Msg", "Export complete"), std::to_string(outcome.count))
                   : Text("Msg", "Export is not complete"));
  });
  TakeFocusBack();
}

void MainWindow::ChooseOutputFolder() {
  Context& context = session_.context;
  const std::string text = folder_box_->GetValue().utf8_string();
  // The chooser starts from the folder part of the box's text, or with no start folder when the
  // box is empty.
  const std::string start = text.empty() ? std::string() : FolderPart(text);
  const std::string folder = ChooseFolder(this, Text("Dialog", "Select Output Folder"), start);
  // A cancelled or non-folder choice leaves the history and the box unchanged, but the window is
  // still resized and refocused.
  if (!folder.empty() && IsFolder(folder)) {
    const std::string chosen = WithFinalSlash(folder);
    AddFolderToHistory(context.settings, chosen);
    context.run.OutputFolder = chosen;
    RefillFolderBox();
  }
  SendSizeEvent();
  TakeFocusBack();
}

void MainWindow::TakeDroppedPaths(const std::vector<std::string>& paths) {
  // Refused while a task runs; the drop target checks too, but this call is deferred and the state
  // may have changed since.
  if (paths.empty() || task_running_) return;
  Context& context = session_.context;
  // Once for the whole drop: the last completion text counts every file
  // that the drop's folders brought.
  ResetCount(context.job);
  for (const std::string& path : paths) {
    if (path.empty()) continue;
    // A folder is imported with a progress window. Every non-empty path, folder or not, is then
    // passed to AddInputFile, and the rows are synced after each one.
    if (IsFolder(path)) {
      context.run.InputPath = WithFinalSlash(path);
      ImportFolderWithProgress();
    }
    AddInputFile(context, path);
    ShowNewInputs();
  }
  TakeFocusBack();
}

}  // namespace pictavo::gui
