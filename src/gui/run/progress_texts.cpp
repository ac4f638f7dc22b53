/*
 * Builds the title, file line, time line, bar value and status text that the progress dialog
 * shows, working only from a run snapshot, the file total and the message table. The running texts
 * and the end texts share the same count suffix, made by filling the "Progress" message with the
 * number and the total. Every time line goes through the "Time Remaining" message with its value
 * filled in.
 */
#include "gui/run/progress_texts.h"

#include "gui/run/run_texts.h"

namespace pictavo::gui {
namespace {

std::string WithCount(const MessageTable& messages, const std::string& head, int32_t number,
                      int32_t total) {
  // The head, a space, then "Progress" filled with the two numbers; file 3 of 10 fills it with "3"
  // and "10".
  return head + " " +
         FillPlaceholders(messages.Text("Msg", "Progress"), std::to_string(number),
                          std::to_string(total));
}

std::string TimeLine(const MessageTable& messages, const std::string& value) {
  return FillPlaceholders(messages.Text("Dialog", "Time Remaining"), value);
}

}  // namespace

std::string StartTitle(const MessageTable& messages) {
  return messages.Text("Dialog", "Convert Progress");
}

std::string UnknownTimeLine(const MessageTable& messages) {
  return TimeLine(messages, messages.Text("Dialog", "Time Unknown"));
}

ProgressTexts RunningTexts(const MessageTable& messages, const RunSnapshot& snapshot, int32_t total,
                           double average_width) {
  ProgressTexts texts;
  texts.title = WithCount(messages, StartTitle(messages), snapshot.number, total);
  texts.file_line = FileLineText(snapshot.path, kFileLineWidth, average_width);
  // The time line is set only for more than four files and only once a duration is known;
  // otherwise it stays empty, and the dialog keeps the line it already shows.
  if (ShowsTimeLine(total)) {
    if (auto left = RemainingMillis(snapshot.last_duration, total, snapshot.number)) {
      texts.time_line = TimeLine(messages, FormatDuration(*left));
    }
  }
  // The dialog's bar range is total + 1, so file K of N never fills it; only the end of a complete
  // run reaches the full value.
  texts.bar = snapshot.number;
  return texts;
}

ProgressTexts EndTexts(const MessageTable& messages, const RunSnapshot& snapshot, int32_t total) {
  ProgressTexts texts;
  // A stopped run keeps the bar at the number it reached and leaves the time line unset, so the
  // last estimate stays on screen.
  if (snapshot.summary.stopped) {
    texts.status = messages.Text("Msg", "Conversion is not complete");
    texts.title = WithCount(messages, texts.status, snapshot.number, total);
    texts.file_line = texts.status;
    texts.bar = snapshot.number;
    return texts;
  }
  texts.status = messages.Text("Msg", "Conversion complete");
  texts.title = WithCount(messages, texts.status, snapshot.number, total);
  texts.file_line =
      FillPlaceholders(messages.Text("Msg", "Files converted"),
                       std::to_string(snapshot.summary.converted), std::to_string(total));
  texts.time_line = TimeLine(messages, "00:00:00");
  texts.bar = total + 1;
  return texts;
}

}  // namespace pictavo::gui
