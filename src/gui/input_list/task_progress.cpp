#include "gui/input_list/task_progress.h"

#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include <algorithm>
#include <optional>
#include <thread>

#include "batch/context.h"

namespace pictavo::gui {
namespace {

constexpr int kInnerWidth = 300, kInnerHeight = 40;
// wxGauge counts in int; longer tasks are drawn on a scale of this many steps.
constexpr int64_t kMaxSteps = 1'000'000'000;

class ProgressWindow : public wxDialog {
 public:
  ProgressWindow(wxWindow* parent, Context& context, const ProgressRequest& request,
                 const std::function<void(const ProgressOutcome&)>& on_end)
      : wxDialog(parent, wxID_ANY, wxString::FromUTF8(request.title), wxDefaultPosition,
                 wxDefaultSize, wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU),
        context_(context),
        request_(request),
        on_end_(on_end),
        maximum_(std::max<int64_t>(request.maximum, 1)),
        scale_(maximum_ > kMaxSteps ? maximum_ / kMaxSteps + 1 : 1) {
    SetClientSize(kInnerWidth, kInnerHeight);
    // A panel fills the window; the bar keeps its own place on it (the only
    // child of a window would be stretched over the whole of it).
    auto* panel = new wxPanel(this);
    bar_ = new wxGauge(panel, wxID_ANY, static_cast<int>(maximum_ / scale_), wxPoint(10, 10),
                       wxSize(kInnerWidth - 20, 20), wxGA_HORIZONTAL | wxGA_SMOOTH);
    poll_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Poll(); });
    linger_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { EndModal(wxID_OK); });
    Bind(wxEVT_CLOSE_WINDOW, &ProgressWindow::OnCloseRequest, this);
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
      if (event.GetKeyCode() == WXK_ESCAPE) {
        Close();
        return;
      }
      event.Skip();
    });
  }

  ~ProgressWindow() override {
    // A window torn down early still waits for its task: the task works on
    // the context, which outlives neither.
    if (thread_) {
      context_.job.running = false;
      PauseTask(context_.job, false);
    }
  }

  // Readies the job and starts the poll; the window's first poll, once it
  // is shown, starts the task.
  void Start() {
    ConversionJob& job = context_.job;
    {
      std::lock_guard<std::mutex> guard(job.lock);
      job.currentNumber = 0;
      job.currentFile.clear();
      job.paused = false;
    }
    job.running = true;
    job.finished = false;
    poll_.Start(kProgressPollMs);
  }

  const ProgressOutcome& outcome() const { return outcome_; }

 private:
  void Poll() {
    if (!started_) {
      started_ = true;
      thread_.emplace(std::thread([this] {
        request_.task(context_);
        context_.job.finished = true;
      }));
      return;
    }
    if (request_.on_poll) request_.on_poll();
    if (!context_.job.finished) {
      const int32_t number = ReadProgress(context_.job).currentNumber;
      if (number > shown_) {
        shown_ = number;
        bar_->SetValue(static_cast<int>(std::min<int64_t>(number, maximum_) / scale_));
      }
      return;
    }
    // The end waits while the break question is open: its answer decides
    // what the window reports.
    if (!asking_) Finish();
  }

  // The task has ended: the last rows, the full bar, the caller's report,
  // then the window stays a moment.
  void Finish() {
    poll_.Stop();
    thread_->Join();
    thread_.reset();
    ended_ = true;
    outcome_.count = ReadProgress(context_.job).count;
    if (request_.on_poll) request_.on_poll();
    bar_->SetValue(bar_->GetRange());
    if (on_end_) on_end_(outcome_);
    linger_.StartOnce(kProgressLingerMs);
  }

  void OnCloseRequest(wxCloseEvent& event) {
    if (!started_) {
      // Closed before its first poll: the task never begins.
      poll_.Stop();
      context_.job.running = false;
      context_.job.finished = true;
      outcome_.broken = true;
      outcome_.count = ReadProgress(context_.job).count;
      if (on_end_) on_end_(outcome_);
      EndModal(wxID_CANCEL);
      return;
    }
    // A task that has ended has nothing left to break.
    if (!ended_ && context_.job.finished && !asking_) Finish();
    if (ended_) {
      linger_.Stop();
      EndModal(wxID_OK);
      return;
    }
    if (event.CanVeto()) event.Veto();
    if (asking_) return;
    asking_ = true;
    ConversionJob& job = context_.job;
    PauseTask(job, true);
    if (Ask(this, context_.messages, request_.break_question)) {
      outcome_.broken = true;
      job.running = false;
    }
    PauseTask(job, false);
    asking_ = false;
  }

  Context& context_;
  const ProgressRequest& request_;
  const std::function<void(const ProgressOutcome&)>& on_end_;
  const int64_t maximum_;
  const int64_t scale_;
  wxGauge* bar_ = nullptr;
  wxTimer poll_;
  wxTimer linger_;
  std::optional<TaskThread> thread_;
  int32_t shown_ = 0;
  bool started_ = false;
  bool asking_ = false;
  bool ended_ = false;
  ProgressOutcome outcome_;
};

}  // namespace

ProgressOutcome RunWithProgress(wxWindow* parent, Context& context, const ProgressRequest& request,
                                const std::function<void(const ProgressOutcome&)>& on_end) {
  ProgressWindow window(parent, context, request, on_end);
  window.CentreOnParent();
  // The toolkit's modal loop keeps input from the main window but leaves it
  // looking usable; it is disabled outright until the task has ended.
  if (parent != nullptr) parent->Disable();
  window.Start();
  window.ShowModal();
  if (parent != nullptr) parent->Enable();
  return window.outcome();
}

}  // namespace pictavo::gui
