/*
 * Asks whether to check for updates when the schedule says a check is due. It saves the settings
 * when the check date moved, and on Yes runs the window's Updates command.
 */
#include "gui/updates/startup_check.h"

#include "gui/dialogs/message_boxes.h"
#include "gui/main_window/main_window.h"
#include "settings/settings_file.h"
#include "update/update_schedule.h"

namespace pictavo::gui {

void RunStartupUpdateCheck(MainWindow& window) {
  Context& context = window.session().context;
  const ScheduledCheckOutcome outcome =
      AskScheduledCheck(context.settings, [&](const UpdateBox& question) {
        return ShowUpdateBox(&window, context.messages, question);
      });
  if (outcome.update_date_changed) {
    WriteSettingsFile(context.settings, EnabledFormatsOf(context.formats));
  }
  if (outcome.answered_yes) window.RunCommand(CommandId::Updates);
}

}  // namespace pictavo::gui
