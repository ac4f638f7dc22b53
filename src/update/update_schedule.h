#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>

#include "settings/settings.h"
#include "update/update_boxes.h"
#include "update/update_check.h"

namespace pictavo {

// Days between automatic checks for an `Update Range`: 0 → 1, 1 → 7,
// 2 → 30, 3 → 90, 4 → 180, 5 → never (nothing), any other value → 30.
std::optional<int> UpdateIntervalDays(int32_t update_range);

// True when `now` (local seconds) is strictly later than `Update Date` plus
// the interval; never for `Update Range` 5.
bool ScheduledCheckDue(const Settings& settings, int64_t now);

// Shows a question box and returns true on Yes. The window supplies it.
using AskQuestion = std::function<bool(const UpdateBox& question)>;

struct ScheduledCheckOutcome {
  bool asked = false;         // the kAskCheckForUpdatesBox question was put
  bool answered_yes = false;  // and answered Yes
  // `Update Date` was set to now; the caller writes the settings file.
  bool update_date_changed = false;
  // The check run on Yes; the window shows its box as after the `Updates`
  // command.
  std::optional<UpdateCheckOutcome> check;
};

// The window-thread half of the check at window start: when it is due, asks
// through `ask` and sets `Update Date` to now, whatever the answer. Runs no
// check: on Yes the caller runs CheckForUpdatesNow (where it likes, such as
// off the window's thread). Not due, `Update Range` 5, or a build without an
// update address: nothing is asked and nothing changes.
ScheduledCheckOutcome AskScheduledCheck(Settings& settings, const AskQuestion& ask);

// The check at window start: when it is due, asks through `ask` whether to
// check, runs CheckForUpdatesNow on Yes, and then, whatever the answer and
// the outcome, sets `Update Date` to now (local seconds). Not due, `Update
// Range` 5, or a build without an update address: nothing is asked and
// nothing changes.
ScheduledCheckOutcome CheckForUpdatesScheduled(Settings& settings, const AskQuestion& ask,
                                               std::stop_token stop = {});

}  // namespace pictavo
