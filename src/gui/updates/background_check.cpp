/*
 * Runs the update check on a jthread and posts its outcome back to the window with CallAfter. The
 * queued callback reaches the object only through a weak pointer to self_. The destructor drops
 * self_ first, so an outcome that arrives after destruction is discarded.
 */
#include "gui/updates/background_check.h"

#include <wx/event.h>
#include <wx/window.h>

#include "gui/dialogs/message_boxes.h"
#include "gui/dialogs/shell_open.h"

namespace pictavo::gui {

void ShowUpdateOutcome(wxWindow* parent, const MessageTable& messages,
                       const UpdateCheckOutcome& outcome) {
  const bool yes = ShowUpdateBox(parent, messages, outcome.box);
  if (yes && outcome.result == UpdateResult::kNewVersion && !outcome.page_on_yes.empty()) {
    OpenWithShell(outcome.page_on_yes);
  }
}

BackgroundUpdateCheck::BackgroundUpdateCheck(wxEvtHandler& window, Done done)
    : window_(window),
      done_(std::move(done)),
      self_(std::make_shared<BackgroundUpdateCheck*>(this)) {}

BackgroundUpdateCheck::~BackgroundUpdateCheck() {
  // Reset before joining, so that any callback already queued finds nothing to lock.
  self_.reset();
  if (thread_.joinable()) {
    thread_.request_stop();
    thread_.join();
  }
}

bool BackgroundUpdateCheck::Start() {
  if (running_) return false;
  // A thread that delivered its outcome has ended or is about to.
  if (thread_.joinable()) thread_.join();
  running_ = true;
  std::weak_ptr<BackgroundUpdateCheck*> self = self_;
  thread_ = std::jthread([&window = window_, self](std::stop_token stop) {
    UpdateCheckOutcome outcome = CheckForUpdatesNow(stop);
    // A stopped check posts nothing to the window.
    if (stop.stop_requested()) return;
    window.CallAfter([self, outcome = std::move(outcome)] {
      const std::shared_ptr<BackgroundUpdateCheck*> alive = self.lock();
      if (!alive) return;
      BackgroundUpdateCheck& check = **alive;
      // running_ is cleared on the window thread before done_ is called, so running() is already
      // false while done_ runs.
      check.running_ = false;
      if (check.done_) check.done_(outcome);
    });
  });
  return true;
}

}  // namespace pictavo::gui
