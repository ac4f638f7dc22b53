#include "update/local_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace pictavo {
namespace {

// An upper bound on the serving thread's whole life; every wait in Serve uses whatever is left of
// it.
constexpr int kLifeLimitMs = 60000;
// Reading the request stops once this many bytes have arrived without a blank line.
constexpr size_t kRequestLimit = 4096;

// A TCP socket bound to 127.0.0.1 and a port the system chooses.
int BoundLoopbackSocket(uint16_t& port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // getsockname reads back the port the system chose for the zero sin_port.
  socklen_t length = sizeof(address);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    return -1;
  }
  port = ntohs(address.sin_port);
  return fd;
}

int64_t NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

ServerScript Answering(std::vector<std::string> chunks, int pause_ms) {
  ServerScript script;
  script.chunks = std::move(chunks);
  script.pause_ms = pause_ms;
  return script;
}

ServerScript NeverAnswering() {
  ServerScript script;
  script.answer = false;
  return script;
}

ServerScript StallingAfter(std::string sent) {
  ServerScript script;
  script.chunks = {std::move(sent)};
  script.close_after = false;
  return script;
}

LocalHttpServer::LocalHttpServer(ServerScript script) : script_(std::move(script)) {
  listen_fd_ = BoundLoopbackSocket(port_);
  // On any failure, listen_fd_ ends as -1 and no thread is started.
  if (listen_fd_ < 0 || listen(listen_fd_, 4) != 0 || pipe2(stop_pipe_, O_CLOEXEC) != 0) {
    if (listen_fd_ >= 0) close(listen_fd_);
    listen_fd_ = -1;
    return;
  }
  // Started last, once every descriptor that Serve uses exists.
  thread_ = std::thread([this] { Serve(); });
}

LocalHttpServer::~LocalHttpServer() {
  if (thread_.joinable()) {
    const char stop = 1;
    (void)!write(stop_pipe_[1], &stop, 1);
    thread_.join();
  }
  // The descriptors are closed only after the join, so Serve never polls a closed one.
  for (int fd : {listen_fd_, stop_pipe_[0], stop_pipe_[1]}) {
    if (fd >= 0) close(fd);
  }
}

std::string LocalHttpServer::Url() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/files/vexlo.dat";
}

std::string LocalHttpServer::Request() const {
  std::lock_guard lock(mutex_);
  return request_;
}

bool LocalHttpServer::WaitFor(int fd, short events, int ms) const {
  // The stop pipe is polled alongside fd, so a stop cancels any wait at once.
  pollfd entries[2] = {{fd, events, 0}, {stop_pipe_[0], POLLIN, 0}};
  const int64_t until = NowMs() + ms;
  while (true) {
    const int64_t left = until - NowMs();
    if (left <= 0) return false;
    // The remaining time is recomputed after each EINTR, so the total wait never grows.
    const int ready = poll(entries, 2, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    // Returns false on time-out, on a poll error or on a stop, even when fd is ready as well.
    if (ready <= 0 || entries[1].revents != 0) return false;
    return true;
  }
}

bool LocalHttpServer::StopWithin(int ms) const {
  pollfd entry{stop_pipe_[0], POLLIN, 0};
  // True once the stop byte has arrived; used as an interruptible sleep between chunks.
  return poll(&entry, 1, ms) > 0;
}

void LocalHttpServer::Serve() {
  const int64_t end = NowMs() + kLifeLimitMs;
  // left() never goes below 0, so WaitFor returns false at once when the life limit has passed.
  auto left = [end] { return static_cast<int>(std::max<int64_t>(0, end - NowMs())); };
  if (!WaitFor(listen_fd_, POLLIN, left())) return;
  const int connection = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (connection < 0) return;
  const int one = 1;
  setsockopt(connection, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));

  std::string request;
  // Reading ends at the blank line, the size limit, the client closing, the life limit or a stop.
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < kRequestLimit &&
         WaitFor(connection, POLLIN, left())) {
    char bytes[512];
    const ssize_t got = recv(connection, bytes, sizeof(bytes), 0);
    if (got <= 0) break;
    request.append(bytes, static_cast<size_t>(got));
    std::lock_guard lock(mutex_);
    // Copied under the mutex after every recv, so Request() can run while the thread is still
    // working and sees what has arrived so far.
    request_ = request;
  }

  bool stopped = false;
  if (script_.answer) {
    for (size_t i = 0; i < script_.chunks.size() && !stopped; ++i) {
      // The pause falls between chunks, never before the first, and a stop during it ends the
      // script.
      if (i > 0 && script_.pause_ms > 0) stopped = StopWithin(script_.pause_ms);
      const std::string& chunk = script_.chunks[i];
      // MSG_NOSIGNAL turns a closed peer into an error return rather than SIGPIPE.
      if (!stopped && send(connection, chunk.data(), chunk.size(), MSG_NOSIGNAL) < 0) break;
    }
  }
  // Covers both NeverAnswering and StallingAfter: the connection stays open and nothing more is
  // sent.
  if (!script_.answer || !script_.close_after) {
    // Hold the connection until the client closes it or the server stops.
    char bytes[512];
    while (WaitFor(connection, POLLIN, left()) && recv(connection, bytes, sizeof(bytes), 0) > 0) {
    }
  }
  close(connection);
}

RefusingPort::RefusingPort() {
  fd_ = BoundLoopbackSocket(port_);
}

RefusingPort::~RefusingPort() {
  if (fd_ >= 0) close(fd_);
}

SilentPort::SilentPort() {
  listen_fd_ = BoundLoopbackSocket(port_);
  // A backlog of 0 keeps the queue as short as the kernel allows, so a few connects fill it.
  if (listen_fd_ < 0 || listen(listen_fd_, 0) != 0) return;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port_);
  // Fill the queue with connections nobody accepts, until one no longer
  // completes within a short wait: the kernel now drops new requests.
  for (int i = 0; i < 8 && !full_; ++i) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    queued_.push_back(fd);
    // A connection that completes at once was queued, so the loop tries the next one.
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) continue;
    if (errno != EINPROGRESS) return;
    pollfd entry{fd, POLLOUT, 0};
    // No progress within 200 ms marks the queue as full; the pending socket stays in queued_ and
    // the destructor closes it.
    if (poll(&entry, 1, 200) == 0) full_ = true;
  }
}

SilentPort::~SilentPort() {
  for (int fd : queued_) close(fd);
  if (listen_fd_ >= 0) close(listen_fd_);
}

}  // namespace pictavo
