#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/progress_line.h"
#include "batch/run_events.h"
#include "settings/message_table.h"

namespace pictavo {

// The command line's view of a run: each event of the run core becomes the
// console lines the command line has always printed. Progress and result
// lines come from the message table and are left out when `quiet`; "Error: "
// lines are always printed; the settings echo, skipped inputs and one block
// of lines per file ("Processing: ", "File Format: ", the outcome, the reason
// or note) only when `debug`. Outside quiet and debug mode a progress line
// on standard error follows the conversion when that is a terminal.
class ConsoleLines final : public EventSink {
 public:
  ConsoleLines(const MessageTable& messages, bool quiet, bool debug)
      : messages_(messages), quiet_(quiet), debug_(debug) {}

  void Publish(const RunEvent& event) override;

 private:
  std::string Text(const char* group, const char* key) const;
  void Say(const char* group, const char* key) const;
  void Show(const StageEvent& e);
  void Show(const EchoEvent& e);
  void Show(const ProblemEvent& e);
  void Show(const SkippedEvent& e);
  void Show(const ImportedEvent& e);
  void Show(const FileStartedEvent& e);
  void Show(const ProgressEvent& e);
  void Show(const StoppingEvent&) {}
  void Show(const FileFinishedEvent& e);
  void Show(const SummaryEvent& e);
  void Draw();

  const MessageTable& messages_;
  const bool quiet_;
  const bool debug_;
  int32_t found_ = 0;
  int32_t number_ = 0;
  int32_t done_ = 0;
  std::string path_;
  std::optional<ProgressLine> progress_;
};

// The "Error: " text of a problem, as the command line names it.
std::string ProblemText(const ProblemEvent& event);

}  // namespace pictavo
