/*
 * Turns the update server's answer into what the window shows. CheckForUpdatesNow fetches the
 * version text from UpdateAddress(), and UpdateOutcomeFor compares the resulting number with
 * kVersionNumber to choose the result and the box.
 */
#include "update/update_check.h"

#include "settings/settings.h"
#include "update/update_address.h"
#include "update/version_http.h"

namespace pictavo {

bool UpdateCheckAvailable() {
  return !UpdateAddress().empty();
}

UpdateCheckOutcome UpdateOutcomeFor(const FetchResult& fetched) {
  UpdateCheckOutcome outcome;
  outcome.fetch_status = fetched.status;
  // Without an address, the defaults from the struct stand: kNotAvailable with
  // kCheckNotAvailableBox.
  if (fetched.status == FetchStatus::kNoAddress) return outcome;

  outcome.newest_version = VersionNumberFromText(fetched.version_text);
  // A zero here comes from empty text or text that is not digits, such as "3a1". Both count as a
  // connection problem.
  if (outcome.newest_version == 0) {
    outcome.result = UpdateResult::kConnectionProblem;
    outcome.box = kConnectionProblemBox;
  } else if (outcome.newest_version > kVersionNumber) {
    outcome.result = UpdateResult::kNewVersion;
    outcome.box = kNewUpdateBox;
    outcome.page_on_yes = kHomePage;
  } else {
    outcome.result = UpdateResult::kNoUpdate;
    outcome.box = kNoUpdateBox;
  }
  return outcome;
}

UpdateCheckOutcome CheckForUpdatesNow(std::stop_token stop) {
  return UpdateOutcomeFor(FetchVersionText(UpdateAddress(), TitleString(), stop));
}

}  // namespace pictavo
