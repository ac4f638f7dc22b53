#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pictavo {

// What the test server does with the one connection it takes.
struct ServerScript {
  std::vector<std::string> chunks;  // the answer, each chunk a TCP write of its own
  int pause_ms = 0;                 // pause before every chunk after the first
  bool answer = true;               // false: read the request and never answer
  bool close_after = true;          // false: keep the connection open after the answer
};

// Writes `chunks` with `pause_ms` between them, then closes.
ServerScript Answering(std::vector<std::string> chunks, int pause_ms = 0);
// Reads the request and says nothing, holding the connection open.
ServerScript NeverAnswering();
// Writes `sent` and then holds the connection open without another word.
ServerScript StallingAfter(std::string sent);

// An HTTP server for one connection on 127.0.0.1 and a port the system
// chooses, run on a thread of its own. It reads the request up to its empty
// line, keeps it, and plays the script. It never lives longer than the
// object, nor longer than 60 seconds, and never talks to another address.
class LocalHttpServer {
 public:
  explicit LocalHttpServer(ServerScript script);
  ~LocalHttpServer();
  LocalHttpServer(const LocalHttpServer&) = delete;
  LocalHttpServer& operator=(const LocalHttpServer&) = delete;

  bool listening() const { return listen_fd_ >= 0; }
  uint16_t port() const { return port_; }
  // "http://127.0.0.1:<port>/files/vexlo.dat"
  std::string Url() const;
  // The request bytes as received so far.
  std::string Request() const;

 private:
  void Serve();
  // Waits for `events` on `fd`; false when the server is told to stop or
  // `ms` pass first.
  bool WaitFor(int fd, short events, int ms) const;
  // Pauses for `ms`; true when the server was told to stop meanwhile.
  bool StopWithin(int ms) const;

  ServerScript script_;
  int listen_fd_ = -1;
  int stop_pipe_[2] = {-1, -1};
  uint16_t port_ = 0;
  mutable std::mutex mutex_;
  std::string request_;
  std::thread thread_;
};

// A port on 127.0.0.1 that is bound but not listening, held for the life of
// the object: connecting to it is refused at once.
class RefusingPort {
 public:
  RefusingPort();
  ~RefusingPort();
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  uint16_t port() const { return port_; }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

// A listening port on 127.0.0.1 whose queue of unaccepted connections is
// full, so that the kernel drops further connection requests unanswered.
class SilentPort {
 public:
  SilentPort();
  ~SilentPort();
  SilentPort(const SilentPort&) = delete;
  SilentPort& operator=(const SilentPort&) = delete;
  uint16_t port() const { return port_; }
  // False when the queue could not be seen to fill within a second.
  bool full() const { return full_; }

 private:
  int listen_fd_ = -1;
  std::vector<int> queued_;
  uint16_t port_ = 0;
  bool full_ = false;
};

}  // namespace pictavo
