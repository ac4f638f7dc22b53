/*
 * Passes every run event on unchanged while working out the exit code from those events, and
 * decides whether the user asked for that code at all.
 */
#include "app/exit_status.h"

#include <variant>

#include "app/parameters.h"

namespace pictavo {

void ExitStatusSink::Publish(const RunEvent& event) {
  if (std::holds_alternative<ProblemEvent>(event)) {
    code_ = kExitParameterError;
  } else if (const auto* summary = std::get_if<SummaryEvent>(&event)) {
    // Guarding on kExitSuccess keeps a 2 set by an earlier problem; found 0, or 4 converted of 5
    // found, gives 1.
    if (code_ == kExitSuccess && (summary->found == 0 || summary->converted < summary->found)) {
      code_ = kExitFilesFailed;
    }
  }
  next_.Publish(event);
}

bool ExitStatusWanted(const Settings& settings, const std::vector<std::string>& parameters) {
  if (settings.ExitStatus != 0) return true;
  for (const std::string& parameter : parameters) {
    if (OptionName(parameter) == "--EXIT-STATUS") return true;
  }
  return false;
}

}  // namespace pictavo
