/*
 * Records what the windows under test would show or open, instead of showing or opening it.
 * BoxRecorder is a modal dialog hook. It sees each modal dialog before it appears, notes each
 * message box and returns a canned answer in place of showing it. OpenedTargets swaps the shell
 * opener for a collector while it lives. ModalDriver owns a timer that finds the open modal dialog
 * through OpenModalDialog and runs the scripted steps on it. It ends a dialog that lingers with
 * wxID_CANCEL.
 */
#include "recorders.h"

#include <wx/msgdlg.h>
#include <wx/timer.h>

#include "gui/dialogs/shell_open.h"

namespace pictavo::gui {

int BoxRecorder::Enter(wxDialog* dialog) {
  auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
  // A dialog that is not a message box gets wxID_NONE, which tells the hook machinery to show it
  // as usual.
  if (box == nullptr) return wxID_NONE;
  const long style = box->GetMessageDialogStyle();
  boxes_.push_back({box->GetTitle().utf8_string(), box->GetMessage().utf8_string(), style});
  // A box without Yes/No buttons is treated as an OK box and answered at once.
  if ((style & wxYES_NO) == 0) return wxID_OK;
  // An empty queue answers No, so an unqueued "New Update" question never opens a page.
  if (answers_.empty()) return wxID_NO;
  const int answer = answers_.front();
  answers_.pop_front();
  return answer;
}

OpenedTargets::OpenedTargets() {
  SetShellOpener([this](const std::string& target) { targets_.push_back(target); });
}

OpenedTargets::~OpenedTargets() {
  SetShellOpener(nullptr);
}

wxDialog* OpenModalDialog() {
  for (wxWindow* top : wxTopLevelWindows) {
    auto* dialog = dynamic_cast<wxDialog*>(top);
    if (dialog != nullptr && dialog->IsModal()) return dialog;
  }
  return nullptr;
}

struct ModalDriver::Timer : wxTimer {
  Timer(ModalDriver& driver, std::vector<Step> steps) : driver(driver), steps(std::move(steps)) {}
  void Notify() override {
    wxDialog* dialog = OpenModalDialog();
    if (dialog == nullptr) return;
    // The first tick lets the window manager map and focus the dialog.
    if (++open_ticks < 2) return;
    if (next < steps.size()) {
      dialog->Raise();
      // Each tick runs one step; `next` advances before the step runs, so a step that closes the
      // dialog is not repeated.
      steps[next++](*dialog);
    } else if (++idle_ticks > 3) {
      driver.forced_closed_ = true;
      dialog->EndModal(wxID_CANCEL);
    }
  }
  ModalDriver& driver;
  std::vector<Step> steps;
  size_t next = 0;
  int open_ticks = 0;
  int idle_ticks = 0;
};

ModalDriver::ModalDriver(std::vector<Step> steps) : timer_(new Timer(*this, std::move(steps))) {
  timer_->Start(300);
}

ModalDriver::~ModalDriver() {
  timer_->Stop();
  delete timer_;
}

}  // namespace pictavo::gui
