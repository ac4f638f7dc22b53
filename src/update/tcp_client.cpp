/*
 * Implements the non-blocking TCP client. ConnectTcp resolves the host and hands each address to
 * ConnectOne until one connects, or until the deadline or a stop ends the attempt. SendAll and
 * ReceiveAll then loop over send and recv. Every wait goes through WaitFor, which polls in slices
 * and checks the stop token and the deadline between them. The open descriptor is owned by
 * TcpSocket and moved out in ConnectResult, so an early return closes it.
 */
#include "update/tcp_client.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <memory>

#include "platform/clock.h"

namespace pictavo {
namespace {

enum class Wait { kReady, kTimedOut, kCancelled, kFailed };

// Waits until `fd` reports one of `events` (or a hang-up or error, which the
// following call then reads), the deadline passes or a stop is requested.
Wait WaitFor(int fd, short events, const NetDeadline& deadline) {
  // A poll that times out (ready == 0) or is interrupted by a signal loops back to check the stop
  // token and the deadline again.
  while (true) {
    if (deadline.stop.stop_requested()) return Wait::kCancelled;
    // Done once *more* than the time-out has passed: at whole milliseconds,
    // the deadline itself still waits.
    const int64_t left = deadline.at_ms - MonotonicMillis();
    if (left < 0) return Wait::kTimedOut;
    pollfd entry{fd, events, 0};
    // Example: 5 ms left and a 20 ms slice give 6 ms; 100 ms left gives 20. The lower bound of 1
    // keeps a zero or negative slice_ms from making poll return at once or wait without end.
    const int slice = static_cast<int>(std::min<int64_t>(left + 1, std::max(deadline.slice_ms, 1)));
    const int ready = poll(&entry, 1, slice);
    if (ready > 0) return Wait::kReady;
    if (ready < 0 && errno != EINTR) return Wait::kFailed;
  }
}

NetStatus FromWait(Wait wait) {
  switch (wait) {
    case Wait::kReady:
      return NetStatus::kOk;
    case Wait::kTimedOut:
      return NetStatus::kTimedOut;
    case Wait::kCancelled:
      return NetStatus::kCancelled;
    case Wait::kFailed:
      break;
  }
  return NetStatus::kFailed;
}

// Case-insensitive, with one trailing dot dropped: "Host.INVALID." and "invalid" match, but
// "notinvalid" does not.
bool IsReservedInvalidName(std::string_view host) {
  std::string name(host);
  if (name.ends_with('.')) name.pop_back();
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name == "invalid" || name.ends_with(".invalid");
}

struct AddrInfoFree {
  void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

// One non-blocking connection attempt to one address.
ConnectResult ConnectOne(const addrinfo& address, const NetDeadline& deadline) {
  ConnectResult result;
  // The socket is non-blocking, so connect returns at once with EINPROGRESS and the wait goes
  // through WaitFor.
  TcpSocket socket(::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                            address.ai_protocol));
  if (!socket.is_open()) {
    result.error = errno;
    return result;
  }
  if (connect(socket.fd(), address.ai_addr, address.ai_addrlen) != 0) {
    if (errno != EINPROGRESS && errno != EINTR) {
      result.error = errno;
      return result;
    }
    // Writability means the attempt ended, not that it succeeded; SO_ERROR below tells which.
    result.status = FromWait(WaitFor(socket.fd(), POLLOUT, deadline));
    if (result.status != NetStatus::kOk) return result;
    int error = 0;
    socklen_t length = sizeof(error);
    if (getsockopt(socket.fd(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    if (error != 0) {
      result.status = NetStatus::kFailed;
      result.error = error;
      return result;
    }
  }
  result.status = NetStatus::kOk;
  result.socket = std::move(socket);
  return result;
}

}  // namespace

TcpSocket::~TcpSocket() {
  if (fd_ >= 0) close(fd_);
}

// The self-move check keeps the descriptor from being closed while it is still kept.
TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

ConnectResult ConnectTcp(const std::string& host, uint16_t port, const NetDeadline& deadline) {
  ConnectResult result;
  if (host.empty() || IsReservedInvalidName(host)) {
    result.status = NetStatus::kUnresolved;
    return result;
  }
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  // AF_UNSPEC returns both IPv4 and IPv6 addresses; AI_NUMERICSERV takes the port as digits
  // without a service lookup.
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) {
    result.status = NetStatus::kUnresolved;
    return result;
  }
  std::unique_ptr<addrinfo, AddrInfoFree> addresses(found);
  // Try each address in the resolver's order; a refusal moves on to the next,
  // a time-out or a stop ends the whole attempt.
  for (const addrinfo* address = addresses.get(); address; address = address->ai_next) {
    result = ConnectOne(*address, deadline);
    // When every address fails, the result holds the last failure's errno.
    if (result.status != NetStatus::kFailed) break;
  }
  return result;
}

NetStatus SendAll(const TcpSocket& socket, std::string_view bytes, const NetDeadline& deadline,
                  int* error) {
  while (!bytes.empty()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error instead of a SIGPIPE.
    const ssize_t sent = send(socket.fd(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (sent > 0) {
      bytes.remove_prefix(static_cast<size_t>(sent));
      continue;
    }
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      const NetStatus waited = FromWait(WaitFor(socket.fd(), POLLOUT, deadline));
      if (waited != NetStatus::kOk) return waited;
      continue;
    }
    if (error) *error = errno;
    return NetStatus::kFailed;
  }
  return NetStatus::kOk;
}

ReceiveResult ReceiveAll(const TcpSocket& socket, size_t limit, const NetDeadline& deadline) {
  ReceiveResult result;
  // Example: with a limit of 2048, reads of 500 and 100 bytes followed by a close leave 600 bytes
  // and status kOk.
  std::string buffer(limit, '\0');
  size_t filled = 0;
  while (filled < limit) {
    const NetStatus waited = FromWait(WaitFor(socket.fd(), POLLIN, deadline));
    if (waited != NetStatus::kOk) {
      result.status = waited;
      break;
    }
    const ssize_t got = recv(socket.fd(), buffer.data() + filled, limit - filled, 0);
    if (got > 0) {
      filled += static_cast<size_t>(got);
    } else if (got == 0) {
      break;  // the server closed the connection: the response is complete
    } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      result.status = NetStatus::kFailed;
      result.error = errno;
      break;
    }
  }
  buffer.resize(filled);
  result.bytes = std::move(buffer);
  return result;
}

}  // namespace pictavo
