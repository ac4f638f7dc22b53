#pragma once

// The modal dialog of a conversion: the file in hand, the count, a time
// estimate and a bar, polled every 15 ms from a run on its own thread. The
// close box, Escape and Alt+F4 ask whether to break the run; the run holds
// its next file while the question is shown. OK closes it once the run has
// ended.

#include <wx/dialog.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/run/conversion_run.h"
#include "gui/run/progress_texts.h"

class wxButton;
class wxGauge;
class wxStaticText;

namespace pictavo::gui {

class ProgressDialog : public wxDialog {
 public:
  // Starts converting context.inputs at once; `show_status` sets the main
  // window's status text at the end.
  ProgressDialog(wxWindow* parent, Context& context, std::shared_ptr<DecorResources> decor,
                 std::function<void(const std::string&)> show_status);
  ~ProgressDialog() override;

  bool running() const { return run_ != nullptr; }
  wxStaticText* file_line() const { return file_line_; }
  wxStaticText* time_line() const { return time_line_; }
  wxGauge* bar() const { return bar_; }
  wxButton* ok_button() const { return ok_; }
  double average_width() const { return average_width_; }

  // For measuring: every number the dialog has drawn, in order; the number
  // the workers had reached and the one last drawn when the run was seen to
  // end; when file 1 started.
  const std::vector<int32_t>& drawn_numbers() const { return drawn_; }
  int32_t workers_at_end() const { return workers_at_end_; }
  int32_t drawn_at_end() const { return drawn_at_end_; }
  const RunSnapshot& final_snapshot() const { return final_; }
  // The number the workers have reached now.
  int32_t workers_now() const { return run_ ? run_->Number() : final_.number; }

 private:
  void BuildControls();
  void OnTimer(wxTimerEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnOk(wxCommandEvent& event);
  void OnCharHook(wxKeyEvent& event);
  void Finish();
  void ShowTexts(const ProgressTexts& texts);

  Context& context_;
  std::function<void(const std::string&)> show_status_;
  std::unique_ptr<ConversionRun> run_;  // null once the run has ended
  wxTimer timer_;
  wxStaticText* file_line_ = nullptr;
  wxStaticText* time_line_ = nullptr;
  wxGauge* bar_ = nullptr;
  wxButton* ok_ = nullptr;
  int32_t total_ = 0;
  double average_width_ = 7;
  int32_t last_drawn_ = 0;
  int64_t last_drawn_duration_ = 0;
  bool asking_ = false;
  std::vector<int32_t> drawn_;
  int32_t workers_at_end_ = 0;
  int32_t drawn_at_end_ = 0;
  RunSnapshot final_;
};

}  // namespace pictavo::gui
