#pragma once

// The small progress window of an import or export: a bar that follows the
// task's currentNumber, polled every 15 ms while the task runs on its own
// thread; the close box (or Escape) holds the task and asks whether to stop.

#include <cstdint>
#include <functional>
#include <string>

#include "gui/dialogs/message_boxes.h"

class wxWindow;

namespace pictavo {
struct Context;
}

namespace pictavo::gui {

struct ProgressRequest {
  std::string title;  // the window's title
  int64_t maximum = 0;
  Question break_question = Question::BreakImport;
  // Runs on the task thread.
  std::function<void(Context&)> task;
  // Called on the window's thread at every poll while the task runs and once
  // after it has ended (the window shows what the task has added so far).
  std::function<void()> on_poll;
};

struct ProgressOutcome {
  bool broken = false;  // the user answered Yes to the break question
  int32_t count = 0;    // the job's `count` after the task
};

// Shows the window over `parent` (disabled meanwhile), runs the task, keeps
// the window 700 ms after the task has ended, and returns once it is closed.
// `on_end` runs when the task has ended, before the 700 ms.
ProgressOutcome RunWithProgress(wxWindow* parent, Context& context, const ProgressRequest& request,
                                const std::function<void(const ProgressOutcome&)>& on_end);

// How long the window stays after its task has ended, and how often it polls.
inline constexpr int kProgressLingerMs = 700;
inline constexpr int kProgressPollMs = 15;

}  // namespace pictavo::gui
