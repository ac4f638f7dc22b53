/*
 * Tests FetchVersionText against a LocalHttpServer on the loopback address that plays a scripted
 * reply. The tests check the exact request sent, the status and version text returned, and how
 * long each failure takes. Cases cover replies split over small writes, oversize headers, servers
 * that never answer or stall, a full listen queue, refused and unresolvable addresses, a stop
 * requested from another thread, and several fetches running at once.
 */
#include "update/fetch_version.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stop_token>
#include <thread>
#include <vector>

#include "update/local_http_server.h"

namespace pictavo {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// A minimal HTTP/1.0 header ending in its blank line; Answer appends the body straight after it.
constexpr const char* kHead = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";
// Room for scheduling on a busy machine when checking how long a wait took.
constexpr int64_t kMarginMs = 1500;

int64_t MillisSince(steady_clock::time_point start) {
  return std::chrono::duration_cast<milliseconds>(steady_clock::now() - start).count();
}

// A script with one chunk: header and body in a single write, after which the connection is
// closed.
ServerScript Answer(std::string body) {
  return {{kHead + std::move(body)}};
}

TEST(FetchVersionTextTest, SendsExactlyTheVersionRequest) {
  LocalHttpServer server(Answer("311"));
  ASSERT_TRUE(server.listening());
  // The second argument comes back as the User-Agent line of the request checked below.
  const FetchResult result = FetchVersionText(server.Url(), "Pictavo 3.1");
  EXPECT_EQ(result.status, FetchStatus::kOk) << FetchStatusName(result.status);
  // The request must match byte for byte, including the path from Url() and the final empty line.
  EXPECT_EQ(server.Request(),
            "GET /files/vexlo.dat HTTP/1.0\r\n"
            "Host: 127.0.0.1\r\n"
            "Accept: */*\r\n"
            "User-Agent: Pictavo 3.1\r\n"
            "Connection: close\r\n"
            "\r\n");
}

struct ServedCase {
  const char* name;
  ServerScript script;
  FetchStatus status;
  std::string version_text;
};

TEST(FetchVersionTextTest, ReadsTheVersionFromWhatTheServerSends) {
  const std::string head = kHead;
  // The cases show that the version text is at most three characters after leading spaces are
  // trimmed, and that an empty body or no reply at all gives kNoVersion.
  const ServedCase cases[] = {
      {"plain", Answer("310"), FetchStatus::kOk, "310"},
      {"cut to three", Answer("3100"), FetchStatus::kOk, "310"},
      {"trimmed", Answer("  311"), FetchStatus::kOk, "311"},
      {"text is passed on", Answer("abc"), FetchStatus::kOk, "abc"},
      {"empty body", Answer(""), FetchStatus::kNoVersion, ""},
      {"closed without a word", Answering({}), FetchStatus::kNoVersion, ""},
      // Every read appends: with reads at the buffer's start this came out as
      // "11" followed by the rest of the header.
      {"split over three writes",
       Answering({"HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r", "\n3", "11"}, 300),
       FetchStatus::kOk, "311"},
      {"header split byte by byte", Answering({"HTTP/1.0 200 OK\r", "\n", "\r", "\n", "312"}, 50),
       FetchStatus::kOk, "312"},
      // The buffer holds 2048 bytes; what comes after is not read.
      {"long tail after the body", Answer("311\r\n\r\n" + std::string(5000, 'x')), FetchStatus::kOk,
       "311"},
      {"body beyond the buffer",
       Answering({"HTTP/1.0 200 OK\r\nX-Pad: " + std::string(3000, 'p') + "\r\n\r\n311"}),
       FetchStatus::kNoVersion, ""},
  };
  // Each case gets its own server, because a LocalHttpServer serves a single connection.
  for (const ServedCase& c : cases) {
    LocalHttpServer server(c.script);
    ASSERT_TRUE(server.listening()) << c.name;
    const FetchResult result = FetchVersionText(server.Url(), "Pictavo 3.1");
    // errno is printed to tell apart failures that end with the same status.
    EXPECT_EQ(result.status, c.status)
        << c.name << ": " << FetchStatusName(result.status) << " (errno " << result.error << ")";
    EXPECT_EQ(result.version_text, c.version_text) << c.name;
  }
}

// The default limits are used here, so this test takes at least ten seconds.
TEST(FetchVersionTextTest, AServerThatAcceptsAndNeverAnswersEndsAtTheTenSecondTimeOut) {
  LocalHttpServer server(NeverAnswering());
  ASSERT_TRUE(server.listening());
  const auto start = steady_clock::now();
  const FetchResult result = FetchVersionText(server.Url(), "Pictavo 3.1");
  const int64_t elapsed = MillisSince(start);
  EXPECT_EQ(result.status, FetchStatus::kTimedOut) << FetchStatusName(result.status);
  EXPECT_TRUE(result.version_text.empty());
  // The wait must last the full ten seconds, and no more than kMarginMs beyond it.
  EXPECT_GE(elapsed, 10000) << "ended after " << elapsed << " ms";
  EXPECT_LE(elapsed, 10000 + kMarginMs) << "ended after " << elapsed << " ms";
}

// The receive time-out covers every read, not only the wait for the first
// data; shortened here so that the cases stay quick.
TEST(FetchVersionTextTest, AServerThatStallsAfterItsFirstDataEndsAtTheTimeOut) {
  // Only timeout_ms is set; the other fields keep their defaults.
  const FetchLimits limits{.timeout_ms = 1500};
  struct StallCase {
    const char* name;
    std::string sent;
    FetchStatus status;
    std::string version_text;
  };
  // A stall after a complete body still waits the whole time-out, because the server never closes;
  // the version read so far is then returned with kOk.
  const StallCase cases[] = {
      {"stalls inside the header", "HTTP/1.0 200 OK\r\n", FetchStatus::kTimedOut, ""},
      {"stalls after the body, never closing", std::string(kHead) + "311", FetchStatus::kOk, "311"},
  };
  for (const StallCase& c : cases) {
    LocalHttpServer server(StallingAfter(c.sent));
    ASSERT_TRUE(server.listening());
    const auto start = steady_clock::now();
    const FetchResult result = FetchVersionText(server.Url(), "Pictavo 3.1", {}, limits);
    const int64_t elapsed = MillisSince(start);
    EXPECT_EQ(result.status, c.status) << c.name << ": " << FetchStatusName(result.status);
    EXPECT_EQ(result.version_text, c.version_text) << c.name;
    EXPECT_GE(elapsed, limits.timeout_ms) << c.name << ": ended after " << elapsed << " ms";
    EXPECT_LE(elapsed, limits.timeout_ms + kMarginMs)
        << c.name << ": ended after " << elapsed << " ms";
  }
}

TEST(FetchVersionTextTest, AConnectionRequestThatIsNeverAnsweredEndsAtTheTimeOut) {
  // SilentPort fills a listen queue, so new connection requests are dropped and connect never
  // completes.
  SilentPort silent;
  // Skipped when the queue could not be filled, because the timing below depends on it.
  if (!silent.full()) GTEST_SKIP() << "this kernel answers connections beyond a full queue";
  const FetchLimits limits{.timeout_ms = 1500};
  const auto start = steady_clock::now();
  // Any path will do here, since the connection never gets far enough to send a request.
  const FetchResult result =
      FetchVersionText("http://127.0.0.1:" + std::to_string(silent.port()) + "/files/vexlo.dat",
                       "Pictavo 3.1", {}, limits);
  const int64_t elapsed = MillisSince(start);
  EXPECT_EQ(result.status, FetchStatus::kConnectTimedOut) << FetchStatusName(result.status);
  EXPECT_GE(elapsed, limits.timeout_ms) << "ended after " << elapsed << " ms";
  EXPECT_LE(elapsed, limits.timeout_ms + kMarginMs) << "ended after " << elapsed << " ms";
}

TEST(FetchVersionTextTest, UnreachableAddressesFailAtOnce) {
  RefusingPort refusing;
  // The port is bound but never listened on, so a connection to it is refused at once.
  const std::string refused = "http://127.0.0.1:" + std::to_string(refusing.port()) + "/v";
  // Each failure must come back under its own status in less than kMarginMs. The upper-case name
  // with a trailing dot must stay unresolved as well.
  const std::pair<std::string, FetchStatus> cases[] = {
      {refused, FetchStatus::kConnectFailed},
      {"http://nonexistent.invalid/files/vexlo.dat", FetchStatus::kUnresolved},
      {"http://NONEXISTENT.INVALID./files/vexlo.dat", FetchStatus::kUnresolved},
      {"", FetchStatus::kNoAddress},
      {"http://127.0.0.1:0/v", FetchStatus::kBadAddress},
  };
  for (const auto& [url, status] : cases) {
    const auto start = steady_clock::now();
    const FetchResult result = FetchVersionText(url, "Pictavo 3.1");
    const int64_t elapsed = MillisSince(start);
    EXPECT_EQ(result.status, status) << url << ": " << FetchStatusName(result.status);
    EXPECT_TRUE(result.version_text.empty()) << url;
    EXPECT_LT(elapsed, kMarginMs) << url << ": ended after " << elapsed << " ms";
  }
}

TEST(FetchVersionTextTest, AStopFromAnotherThreadEndsTheWaitWithinOnePoll) {
  LocalHttpServer server(NeverAnswering());
  ASSERT_TRUE(server.listening());
  std::stop_source stop;
  // jthread joins on destruction, so the stopper has always finished before the test ends.
  std::jthread stopper([&stop] {
    std::this_thread::sleep_for(milliseconds(300));
    stop.request_stop();
  });
  const auto start = steady_clock::now();
  const FetchResult result = FetchVersionText(server.Url(), "Pictavo 3.1", stop.get_token());
  const int64_t elapsed = MillisSince(start);
  EXPECT_EQ(result.status, FetchStatus::kCancelled) << FetchStatusName(result.status);
  // Only an upper bound is checked: the stop comes after 300 ms, and the fetch must notice it
  // within the margin, long before the ten-second time-out.
  EXPECT_LT(elapsed, 300 + kMarginMs) << "ended after " << elapsed << " ms";
}

TEST(FetchVersionTextTest, FetchesOnSeveralThreadsAtOnceKeepTheirOwnAnswers) {
  const std::vector<std::string> bodies = {"311", "312", "313", "314"};
  std::vector<std::unique_ptr<LocalHttpServer>> servers;
  for (const std::string& body : bodies) {
    // The pauses keep all four exchanges open at the same time.
    servers.push_back(std::make_unique<LocalHttpServer>(
        Answering({kHead, body.substr(0, 1), body.substr(1)}, 200)));
    ASSERT_TRUE(servers.back()->listening());
  }
  std::vector<std::future<FetchResult>> results;
  for (const auto& server : servers) {
    // The URL is captured by value, so each task reads from its own server.
    results.push_back(std::async(std::launch::async, [url = server->Url()] {
      return FetchVersionText(url, "Pictavo 3.1");
    }));
  }
  for (size_t i = 0; i < bodies.size(); ++i) {
    // Futures are read in server order, so result i must carry body i.
    const FetchResult result = results[i].get();
    EXPECT_EQ(result.status, FetchStatus::kOk) << i << ": " << FetchStatusName(result.status);
    EXPECT_EQ(result.version_text, bodies[i]) << i;
  }
}

}  // namespace
}  // namespace pictavo
