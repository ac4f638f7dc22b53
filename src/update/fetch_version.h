#pragma once

#include <cstddef>
#include <stop_token>
#include <string>
#include <string_view>

namespace pictavo {

// The receive buffer: a response is read up to this many bytes.
inline constexpr size_t kVersionBufferSize = 2048;

struct FetchLimits {
  // Bounds the connection attempt, and separately everything from sending the
  // request to the last byte received.
  int timeout_ms = 10000;
  // The longest single wait between looks at the stop token.
  int poll_ms = 20;
};

enum class FetchStatus {
  kOk,               // version_text holds the answer
  kNoAddress,        // the address is empty
  kBadAddress,       // the address has no host or a port that is not 1 to 65535
  kUnresolved,       // the host name does not resolve
  kConnectFailed,    // refused, unreachable, ...
  kConnectTimedOut,  // no answer to the connection attempt within the time-out
  kSendFailed,
  kTimedOut,  // the server sent no version within the time-out
  kReceiveFailed,
  kNoVersion,  // the server answered, but without a body
  kCancelled,  // the stop token was requested
};

struct FetchResult {
  FetchStatus status = FetchStatus::kNoAddress;
  std::string version_text;  // trimmed first three characters of the body; empty unless kOk
  int error = 0;             // errno of a failed network step, else 0
};

// Fetches the version file at `url` with one HTTP/1.0 GET over plain TCP and
// returns the first three characters of its trimmed body (see
// VersionTextFromResponse). An empty user agent sends kFallbackUserAgent.
// Blocks the calling thread for at most the connection time-out plus the
// receive time-out (plus the system's name lookup); it touches no shared
// state, so it may run on any thread, and `stop` ends it within one poll.
FetchResult FetchVersionText(std::string_view url, std::string_view user_agent,
                             std::stop_token stop = {}, const FetchLimits& limits = {});

// A short English name of a status for logs and test messages.
std::string_view FetchStatusName(FetchStatus status);

}  // namespace pictavo
