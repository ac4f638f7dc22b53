#pragma once

#include <string>
#include <vector>

#include "batch/run_events.h"
#include "settings/settings.h"

namespace pictavo {

// The exit codes of --exit-status. Without the option every way out is 0.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFilesFailed = 1;     // a file failed, or nothing was converted
inline constexpr int kExitParameterError = 2;  // an "Error: " line about the parameters or settings

// Watches a run's events on their way to the face's own sink and works out
// the exit code the run deserves: 2 once a problem stops it, else 1 when its
// summary counts fewer converted files than found ones (none found
// included), else 0.
class ExitStatusSink final : public EventSink {
 public:
  explicit ExitStatusSink(EventSink& next) : next_(next) {}

  void Publish(const RunEvent& event) override;
  int code() const { return code_; }

 private:
  EventSink& next_;
  int code_ = kExitSuccess;
};

// Whether the exit code tells success from failure: --exit-status was applied
// to the settings (on the command line or in a profile), or stands among the
// parameters even after a parameter error ended their reading early.
bool ExitStatusWanted(const Settings& settings, const std::vector<std::string>& parameters);

}  // namespace pictavo
