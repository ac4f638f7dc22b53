#include "gui/run/convert_command.h"

#include <wx/bmpcbox.h>

#include <cstdint>

#include "gui/dialogs/message_boxes.h"
#include "gui/main_window/box_entries.h"
#include "gui/main_window/main_window.h"
#include "gui/run/convert_checks.h"
#include "gui/run/progress_dialog.h"

namespace pictavo::gui {
namespace {

// The index into the enabled output formats that the selected entry of the
// format box stands for; -1 when none is selected.
int SelectedFormatIndex(wxBitmapComboBox& box) {
  const int selected = box.GetSelection();
  if (selected == wxNOT_FOUND) return -1;
  return static_cast<int>(reinterpret_cast<intptr_t>(box.GetClientData(selected)));
}

}  // namespace

void RunConvertCommand(MainWindow& window) {
  Context& context = window.session().context;
  const MessageTable& messages = context.messages;
  TakeRunOutput(context, window.folder_box()->GetValue().utf8_string(),
                SelectedFormatIndex(*window.format_box()));
  window.ShowStatus(messages.Text("General", "Preparing"));

  std::shared_ptr<DecorResources> decor;
  if (const std::optional<ConvertProblem> problem = CheckConvert(context, decor)) {
    if (problem->marks_status)
      window.ShowStatus(messages.Text("Msg", "Conversion is not complete"));
    ShowWarning(&window, messages, ProblemMessage(messages, *problem));
    return;
  }
  PrepareOutputFields(context);
  AddFolderToHistory(context.settings, context.run.OutputFolder);
  window.RefillFolderBox();
  window.ShowStatus(messages.Text("General", "Converting"));

  ProgressDialog dialog(&window, context, std::move(decor),
                        [&window](const std::string& text) { window.ShowStatus(text); });
  dialog.ShowModal();
  // The watermark's font or picture goes with the dialog's run.
}

}  // namespace pictavo::gui
