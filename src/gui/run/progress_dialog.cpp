#include "gui/run/progress_dialog.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/gauge.h>
#include <wx/stattext.h>

#include <algorithm>

#include "gui/dialogs/message_boxes.h"
#include "gui/run/progress_texts.h"
#include "gui/run/run_texts.h"

namespace pictavo::gui {
namespace {

constexpr int kPollMillis = 15;
constexpr int kInnerWidth = 300, kInnerHeight = 130;
constexpr int kLeft = 10;
constexpr int kFileLineY = 13, kTimeLineY = 33, kLineHeight = 20;
constexpr int kBarY = 60, kBarYWithoutTime = 50, kBarHeight = 20;
constexpr int kOkX = 110, kOkY = 95, kOkWidth = 80, kOkHeight = 25;
// The text whose drawn width over its length is the average character width.
constexpr const char* kMeasureText = "abc123:\\-";
constexpr int kMeasureLength = 9;

wxString FromUtf8(const std::string& text) {
  return wxString::FromUTF8(text.data(), text.size());
}

}  // namespace

ProgressDialog::ProgressDialog(wxWindow* parent, Context& context,
                               std::shared_ptr<DecorResources> decor,
                               std::function<void(const std::string&)> show_status)
    : wxDialog(parent, wxID_ANY, FromUtf8(StartTitle(context.messages)), wxDefaultPosition,
               wxDefaultSize, wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU),
      context_(context),
      show_status_(std::move(show_status)),
      timer_(this),
      total_(static_cast<int32_t>(context.inputs.size())) {
  BuildControls();
  Bind(wxEVT_TIMER, &ProgressDialog::OnTimer, this);
  Bind(wxEVT_CLOSE_WINDOW, &ProgressDialog::OnClose, this);
  Bind(wxEVT_CHAR_HOOK, &ProgressDialog::OnCharHook, this);
  // While the run goes on no control takes the focus (OK is disabled), so
  // the dialog takes it itself: Escape must reach it.
  Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent& event) {
    event.Skip();
    CallAfter([this] {
      if (FindFocus() == nullptr || !IsDescendant(FindFocus())) {
        SetCanFocus(true);
        SetFocus();
      }
    });
  });
  ok_->Bind(wxEVT_BUTTON, &ProgressDialog::OnOk, this);
  CentreOnParent();

  run_ = std::make_unique<ConversionRun>(context_, std::move(decor));
  run_->Start();
  timer_.Start(kPollMillis);
}

ProgressDialog::~ProgressDialog() {
  timer_.Stop();
  // Only when the dialog goes with its run still going (it cannot be closed
  // then): the run stops after the files in hand and is waited for.
  run_.reset();
}

void ProgressDialog::BuildControls() {
  const MessageTable& messages = context_.messages;
  wxClientDC dc(this);
  dc.SetFont(GetFont());
  const int measured = dc.GetTextExtent(kMeasureText).x;
  if (measured > 0) average_width_ = static_cast<double>(measured) / kMeasureLength;

  const int text_width = kInnerWidth - 2 * kLeft;
  file_line_ = new wxStaticText(this, wxID_ANY, wxEmptyString, wxPoint(kLeft, kFileLineY),
                                wxSize(text_width, kLineHeight), wxST_NO_AUTORESIZE);
  time_line_ = new wxStaticText(this, wxID_ANY, FromUtf8(UnknownTimeLine(messages)),
                                wxPoint(kLeft, kTimeLineY), wxSize(text_width, kLineHeight),
                                wxST_NO_AUTORESIZE);
  const bool with_time = ShowsTimeLine(total_);
  time_line_->Show(with_time);
  bar_ =
      new wxGauge(this, wxID_ANY, total_ + 1, wxPoint(kLeft, with_time ? kBarY : kBarYWithoutTime),
                  wxSize(text_width, kBarHeight), wxGA_HORIZONTAL | wxGA_SMOOTH);
  bar_->SetValue(0);

  ok_ = new wxButton(this, wxID_OK, FromUtf8(messages.Text("Dialog", "OK")));
  // The toolkit's buttons may need more height than the layout gives them.
  const wxSize best = ok_->GetBestSize();
  const wxSize ok_size(std::max(kOkWidth, best.x), std::max(kOkHeight, best.y));
  ok_->SetSize(kOkX - (ok_size.x - kOkWidth) / 2, kOkY, ok_size.x, ok_size.y);
  ok_->SetDefault();
  ok_->Disable();
  // Escape asks to break the run instead of pressing a button.
  SetEscapeId(wxID_NONE);
  SetClientSize(kInnerWidth, std::max(kInnerHeight, kOkY + ok_size.y + 8));
}

void ProgressDialog::ShowTexts(const ProgressTexts& texts) {
  SetTitle(FromUtf8(texts.title));
  file_line_->SetLabelText(FromUtf8(texts.file_line));
  if (texts.time_line) time_line_->SetLabelText(FromUtf8(*texts.time_line));
  bar_->SetValue(std::min(texts.bar, bar_->GetRange()));
}

void ProgressDialog::OnTimer(wxTimerEvent&) {
  if (!run_) return;
  if (run_->Ended()) {
    Finish();
    return;
  }
  // Most polls find the same number: nothing is copied or drawn then. A
  // duration that becomes known (or lost) while the same file is in hand is
  // drawn too, so that the estimate does not wait for the next file.
  const RunPulse pulse = run_->Pulse();
  if (pulse.number <= last_drawn_ && pulse.last_duration == last_drawn_duration_) return;
  const RunSnapshot snapshot = run_->Snapshot();
  last_drawn_duration_ = snapshot.last_duration;
  if (snapshot.number > last_drawn_) drawn_.push_back(snapshot.number);
  last_drawn_ = snapshot.number;
  ShowTexts(RunningTexts(context_.messages, snapshot, total_, average_width_));
}

void ProgressDialog::Finish() {
  // The thread has said it is through: joining it does not wait.
  timer_.Stop();
  run_->Join();
  final_ = run_->Snapshot();
  run_.reset();
  workers_at_end_ = final_.number;
  drawn_at_end_ = last_drawn_;
  const ProgressTexts texts = EndTexts(context_.messages, final_, total_);
  ShowTexts(texts);
  if (show_status_) show_status_(texts.status);
  ok_->Enable();
  ok_->SetFocus();
}

void ProgressDialog::OnClose(wxCloseEvent& event) {
  if (!run_) {
    EndModal(wxID_OK);
    return;
  }
  event.Veto();
  if (asking_) return;
  asking_ = true;
  // The run holds its next file while the question is shown; the files in
  // hand go on, and the dialog keeps polling.
  run_->Pause(true);
  const bool stop = Ask(this, context_.messages, Question::BreakConversion);
  asking_ = false;
  if (!run_) return;  // it ended while the question was shown
  if (stop) run_->Stop();
  run_->Pause(false);
}

void ProgressDialog::OnOk(wxCommandEvent&) {
  if (!run_) EndModal(wxID_OK);
}

void ProgressDialog::OnCharHook(wxKeyEvent& event) {
  if (event.GetKeyCode() == WXK_ESCAPE) {
    Close();
    return;
  }
  event.Skip();
}

}  // namespace pictavo::gui
