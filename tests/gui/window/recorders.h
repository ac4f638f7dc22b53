#pragma once

// What the windows under test show and open, recorded instead of done: the
// message boxes (answered at once, never drawn) and the targets handed to
// the shell.

#include <wx/modalhook.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

class wxDialog;

namespace pictavo::gui {

struct ShownBox {
  std::string title;
  std::string text;
  long style = 0;  // the buttons and icon asked for (wxYES_NO, wxICON_QUESTION, ...)
};

// Answers every message box while it lives, and lets other dialogs open as
// usual. Yes/No boxes take the next queued answer (No when none is queued);
// OK boxes are answered OK.
class BoxRecorder : public wxModalDialogHook {
 public:
  BoxRecorder() { Register(); }
  ~BoxRecorder() override { Unregister(); }

  void QueueAnswer(int id) { answers_.push_back(id); }
  const std::vector<ShownBox>& boxes() const { return boxes_; }

 protected:
  int Enter(wxDialog* dialog) override;

 private:
  std::deque<int> answers_;
  std::vector<ShownBox> boxes_;
};

// Records what OpenWithShell is given while it lives.
class OpenedTargets {
 public:
  OpenedTargets();
  ~OpenedTargets();
  const std::vector<std::string>& targets() const { return targets_; }

 private:
  std::vector<std::string> targets_;
};

// Runs `steps` 300 ms apart on the modal dialog open at that moment, from a
// timer of the dialog's own loop, the first 600 ms after the dialog opened. A dialog still open a
// second after the last step is ended with wxID_CANCEL, so that a test fails instead of hanging.
class ModalDriver {
 public:
  using Step = std::function<void(wxDialog& dialog)>;
  explicit ModalDriver(std::vector<Step> steps);
  ~ModalDriver();
  bool forced_closed() const { return forced_closed_; }

 private:
  struct Timer;
  Timer* timer_;
  bool forced_closed_ = false;
};

// The modal dialog open now, or null.
wxDialog* OpenModalDialog();

}  // namespace pictavo::gui
