/*
 * Fetches a version text over plain TCP in three bounded steps: connect, send the request, then
 * receive the answer into a fixed buffer and extract the version from it. One NetDeadline is built
 * from the limits and passed to each step. Its time is reset after connecting, so the connection
 * and the exchange each get a full time-out of their own. Each step's NetStatus is mapped to a
 * FetchStatus, and the errno of the failing step travels along in the result.
 */
#include "update/fetch_version.h"

#include <optional>

#include "platform/clock.h"
#include "update/tcp_client.h"
#include "update/update_url.h"
#include "update/version_http.h"

namespace pictavo {
namespace {

FetchResult Failed(FetchStatus status, int error = 0) {
  return {status, {}, error};
}

// The caller passes only statuses other than kOk; kOk and kFailed both fall through to
// kConnectFailed.
FetchStatus ConnectStatus(NetStatus status) {
  switch (status) {
    case NetStatus::kUnresolved:
      return FetchStatus::kUnresolved;
    case NetStatus::kTimedOut:
      return FetchStatus::kConnectTimedOut;
    case NetStatus::kCancelled:
      return FetchStatus::kCancelled;
    case NetStatus::kOk:
    case NetStatus::kFailed:
      break;
  }
  return FetchStatus::kConnectFailed;
}

// Why a response without a version text ended.
FetchStatus ReceiveStatus(NetStatus status) {
  // kOk means the peer closed or the buffer filled, yet no version text was found, hence
  // kNoVersion.
  switch (status) {
    case NetStatus::kTimedOut:
      return FetchStatus::kTimedOut;
    case NetStatus::kCancelled:
      return FetchStatus::kCancelled;
    case NetStatus::kFailed:
    case NetStatus::kUnresolved:
      return FetchStatus::kReceiveFailed;
    case NetStatus::kOk:
      break;
  }
  return FetchStatus::kNoVersion;
}

}  // namespace

FetchResult FetchVersionText(std::string_view url, std::string_view user_agent,
                             std::stop_token stop, const FetchLimits& limits) {
  if (url.empty()) return Failed(FetchStatus::kNoAddress);
  const std::optional<UpdateUrl> target = SplitUpdateUrl(url);
  if (!target) return Failed(FetchStatus::kBadAddress);

  NetDeadline deadline{MonotonicMillis() + limits.timeout_ms, limits.poll_ms, stop};
  ConnectResult connection = ConnectTcp(target->host, target->port, deadline);
  if (connection.status != NetStatus::kOk) {
    return Failed(ConnectStatus(connection.status), connection.error);
  }

  // The time-out counts from the request and covers every read after it, so
  // a server that answers part of the response and then stalls ends too.
  deadline.at_ms = MonotonicMillis() + limits.timeout_ms;
  int send_error = 0;
  const NetStatus sent =
      SendAll(connection.socket, VersionRequest(target->host, target->path, user_agent), deadline,
              &send_error);
  if (sent != NetStatus::kOk) {
    // A send time-out is reported as kSendFailed, not as kTimedOut.
    return Failed(
        sent == NetStatus::kCancelled ? FetchStatus::kCancelled : FetchStatus::kSendFailed,
        send_error);
  }

  const ReceiveResult received = ReceiveAll(connection.socket, kVersionBufferSize, deadline);
  // A stop discards any bytes already received.
  if (received.status == NetStatus::kCancelled) return Failed(FetchStatus::kCancelled);
  // Whatever arrived before a time-out or an error is still read.
  std::string text = VersionTextFromResponse(received.bytes);
  // Example: a server sends the whole response and then stalls; ReceiveAll ends with kTimedOut,
  // but the text is non-empty, so the result is kOk.
  if (text.empty()) return Failed(ReceiveStatus(received.status), received.error);
  return {FetchStatus::kOk, std::move(text), 0};
}

std::string_view FetchStatusName(FetchStatus status) {
  switch (status) {
    case FetchStatus::kOk:
      return "ok";
    case FetchStatus::kNoAddress:
      return "no address";
    case FetchStatus::kBadAddress:
      return "bad address";
    case FetchStatus::kUnresolved:
      return "host not resolved";
    case FetchStatus::kConnectFailed:
      return "connection failed";
    case FetchStatus::kConnectTimedOut:
      return "connection timed out";
    case FetchStatus::kSendFailed:
      return "send failed";
    case FetchStatus::kTimedOut:
      return "timed out";
    case FetchStatus::kReceiveFailed:
      return "receive failed";
    case FetchStatus::kNoVersion:
      return "no version in the answer";
    case FetchStatus::kCancelled:
      return "cancelled";
  }
  // Reached only for a value outside the listed enumerators.
  return "unknown";
}

}  // namespace pictavo
