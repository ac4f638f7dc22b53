#pragma once

#include <stop_token>
#include <string>

#include "update/fetch_version.h"
#include "update/update_boxes.h"

namespace pictavo {

enum class UpdateResult {
  kNewVersion,         // the server names a version above ours
  kNoUpdate,           // ours is the newest
  kConnectionProblem,  // no usable answer (see fetch_status for why)
  kNotAvailable,       // this build has no update address
};

// What a check found and what the window is to show for it.
struct UpdateCheckOutcome {
  UpdateResult result = UpdateResult::kNotAvailable;
  UpdateBox box = kCheckNotAvailableBox;
  // For kNewVersion: the product page the window opens in the default
  // browser when the box's question is answered Yes. Empty otherwise.
  std::string page_on_yes;
  int newest_version = 0;  // the server's number; 0 when there was none
  FetchStatus fetch_status = FetchStatus::kNoAddress;
};

// True when this build (or, in builds with tests, the environment) names an
// update address.
bool UpdateCheckAvailable();

// The outcome for one fetch: a version text that is empty or not a number is
// a connection problem, a number above our own a new version, any other
// number no update. A fetch that had no address is kNotAvailable.
UpdateCheckOutcome UpdateOutcomeFor(const FetchResult& fetched);

// Asks the update server for the newest version, with our title and version
// as the user agent. Blocks for up to the fetch's time-outs; safe to call off
// the window's thread, and `stop` ends it early (as a connection problem).
UpdateCheckOutcome CheckForUpdatesNow(std::stop_token stop = {});

}  // namespace pictavo
