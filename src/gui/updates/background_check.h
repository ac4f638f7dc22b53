#pragma once

// The `Updates` command's check, run off the window's thread: the window
// stays responsive while the server is asked, and the outcome comes back to
// the window's thread (through the window's CallAfter) to be shown there.

#include <functional>
#include <memory>
#include <thread>

#include "update/update_check.h"

class wxEvtHandler;
class wxWindow;

namespace pictavo {
class MessageTable;
}

namespace pictavo::gui {

// Shows the outcome's box on `parent`; a "New Update" question answered Yes
// opens the product page with the shell.
void ShowUpdateOutcome(wxWindow* parent, const MessageTable& messages,
                       const UpdateCheckOutcome& outcome);

class BackgroundUpdateCheck {
 public:
  using Done = std::function<void(const UpdateCheckOutcome&)>;

  // `done` runs on the thread of `window`, which must outlive this object.
  BackgroundUpdateCheck(wxEvtHandler& window, Done done);
  // Stops a running check and waits for its thread; its outcome is dropped.
  ~BackgroundUpdateCheck();
  BackgroundUpdateCheck(const BackgroundUpdateCheck&) = delete;
  BackgroundUpdateCheck& operator=(const BackgroundUpdateCheck&) = delete;

  // Starts CheckForUpdatesNow on a thread of its own. While a check runs,
  // nothing happens and false is returned. Window thread only.
  bool Start();
  // True from Start until `done` has been called. Window thread only.
  bool running() const { return running_; }

 private:
  wxEvtHandler& window_;
  Done done_;
  bool running_ = false;
  // Dropped when this object goes, so that an outcome still queued on the
  // window is not delivered to it.
  std::shared_ptr<BackgroundUpdateCheck*> self_;
  std::jthread thread_;
};

}  // namespace pictavo::gui
