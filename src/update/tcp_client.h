#pragma once

#include <cstddef>
#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>

namespace pictavo {

// A plain TCP client on non-blocking POSIX sockets. Every wait is bounded by
// a deadline on the monotonic clock (MonotonicMillis) and is cut into slices
// of `slice_ms`, after each of which the stop token is looked at; so a call
// never outlives its deadline by more than one slice, and another thread can
// end it early. Nothing is shared between calls: any thread may use its own
// socket.

// How a network step ended; `error` beside it holds the errno, if any.
enum class NetStatus { kOk, kUnresolved, kFailed, kTimedOut, kCancelled };

// Owns one socket descriptor and closes it on destruction. Move-only.
class TcpSocket {
 public:
  TcpSocket() = default;
  explicit TcpSocket(int fd) : fd_(fd) {}
  ~TcpSocket();
  TcpSocket(TcpSocket&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  TcpSocket& operator=(TcpSocket&& other) noexcept;
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  int fd() const { return fd_; }
  bool is_open() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

struct NetDeadline {
  int64_t at_ms = 0;     // waiting ends once MonotonicMillis() is past this
  int slice_ms = 20;     // longest single wait between looks at `stop`
  std::stop_token stop;  // a requested stop ends the step as kCancelled
};

struct ConnectResult {
  NetStatus status = NetStatus::kFailed;
  int error = 0;
  TcpSocket socket;  // open when status is kOk
};

// Resolves `host` and connects to the first of its addresses that accepts.
// Names under ".invalid" never resolve (RFC 6761), so they are refused
// without asking the resolver. The name lookup itself is the system's and is
// not bounded by the deadline; the connection attempts are.
ConnectResult ConnectTcp(const std::string& host, uint16_t port, const NetDeadline& deadline);

// Sends all of `bytes`.
NetStatus SendAll(const TcpSocket& socket, std::string_view bytes, const NetDeadline& deadline,
                  int* error = nullptr);

struct ReceiveResult {
  NetStatus status = NetStatus::kOk;  // kOk: the peer closed or `limit` bytes came
  int error = 0;
  std::string bytes;  // everything that arrived, whatever the status
};

// Reads until the peer closes the connection or `limit` bytes have arrived;
// every read appends to what came before.
ReceiveResult ReceiveAll(const TcpSocket& socket, size_t limit, const NetDeadline& deadline);

}  // namespace pictavo
