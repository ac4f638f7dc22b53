/*
 * Decides when the check at window start is due. AskScheduledCheck reads Update Range and Update
 * Date, asks the question and stamps Update Date with the local time whatever the answer.
 * CheckForUpdatesScheduled runs the fetch afterwards, only on Yes.
 */
#include "update/update_schedule.h"

#include "platform/clock.h"

namespace pictavo {
namespace {

constexpr int64_t kSecondsPerDay = 24 * 60 * 60;

}  // namespace

std::optional<int> UpdateIntervalDays(int32_t update_range) {
  switch (update_range) {
    case 0:
      return 1;
    case 1:
      return 7;
    case 2:
      return 30;
    case 3:
      return 90;
    case 4:
      return 180;
    case 5:
      return std::nullopt;
    default:
      return 30;
  }
}

bool ScheduledCheckDue(const Settings& settings, int64_t now) {
  const std::optional<int> days = UpdateIntervalDays(settings.UpdateRange);
  if (!days) return false;
  // The interval is multiplied in int64_t, so 180 days cannot overflow. For example, with Update
  // Date 1000000 and range 1 (7 × 86400 = 604800 s), the check is due only once now exceeds
  // 1604800.
  return now > static_cast<int64_t>(settings.UpdateDate) + *days * kSecondsPerDay;
}

ScheduledCheckOutcome AskScheduledCheck(Settings& settings, const AskQuestion& ask) {
  ScheduledCheckOutcome outcome;
  if (!UpdateCheckAvailable() || !ScheduledCheckDue(settings, LocalSecondsNow())) return outcome;

  outcome.asked = true;
  // A null `ask` counts as No, but the date is still stamped below.
  outcome.answered_yes = ask && ask(kAskCheckForUpdatesBox);
  // `Update Date` is a 32-bit field of the settings file.
  settings.UpdateDate = static_cast<int32_t>(LocalSecondsNow());
  outcome.update_date_changed = true;
  return outcome;
}

ScheduledCheckOutcome CheckForUpdatesScheduled(Settings& settings, const AskQuestion& ask,
                                               std::stop_token stop) {
  ScheduledCheckOutcome outcome = AskScheduledCheck(settings, ask);
  if (outcome.answered_yes) outcome.check = CheckForUpdatesNow(stop);
  return outcome;
}

}  // namespace pictavo
