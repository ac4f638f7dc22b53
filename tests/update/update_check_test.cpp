/*
 * Tests the update check against a local one-connection HTTP server. Each case starts a server
 * with a given body, points PICTAVO_UPDATE_URL at it for that case, runs CheckForUpdatesNow, and
 * compares the result, the version read, the box picked and the page offered on Yes. Refused
 * ports, names that do not resolve and an empty address are covered too, and the boxes are checked
 * against the texts the message table builds.
 */
#include "update/update_check.h"

#include <gtest/gtest.h>

#include "settings/message_table.h"
#include "settings/settings.h"
#include "support/scoped_env.h"
#include "update/local_http_server.h"

namespace pictavo {
namespace {

// Status line and headers of a 200 answer, ended by the empty line; each case appends its body
// right after it.
constexpr const char* kHead = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";

// The box's title and text as the window will show them.
std::pair<std::string, std::string> Shown(const UpdateBox& box) {
  MessageTable table;
  table.Build();
  return {table.Text(box.group, box.title_key),
          box.text_key.empty() ? std::string(box.fixed_text) : table.Text(box.group, box.text_key)};
}

TEST(UpdateBoxesTest, NameTextsThatTheMessageTableHolds) {
  using Texts = std::pair<std::string, std::string>;
  EXPECT_EQ(Shown(kAskCheckForUpdatesBox),
            Texts("Check for Updates", "Do you want to check for updates?"));
  EXPECT_EQ(
      Shown(kNewUpdateBox),
      Texts("New Update",
            "A new version of Pictavo is available! Are you ready to download it right now?"));
  EXPECT_EQ(Shown(kNoUpdateBox),
            Texts("No Update",
                  "There is no update of Pictavo yet. You're using the most recent version."));
  EXPECT_EQ(Shown(kConnectionProblemBox), Texts("Error", "Internet connection problems!"));
  EXPECT_EQ(Shown(kCheckNotAvailableBox).first, "Check for Updates");
  EXPECT_EQ(kAskCheckForUpdatesBox.kind, UpdateBoxKind::kQuestion);
  EXPECT_EQ(kNewUpdateBox.kind, UpdateBoxKind::kQuestion);
  EXPECT_EQ(kNoUpdateBox.kind, UpdateBoxKind::kInformation);
  EXPECT_EQ(kConnectionProblemBox.kind, UpdateBoxKind::kError);
}

struct BodyCase {
  std::string body;
  UpdateResult result;
  int newest_version;
};

TEST(CheckForUpdatesNowTest, ComparesTheServersVersionWithOurs) {
  // Our version counts as 310, so 310 and 309 mean no update and 311 is newer. Only three
  // characters of the body are read, so "3100" gives 310, and blanks are trimmed first, so "  311"
  // gives 311. An empty or non-numeric body gives version 0, which counts as a connection problem.
  const BodyCase cases[] = {
      {"310", UpdateResult::kNoUpdate, 310},        {"309", UpdateResult::kNoUpdate, 309},
      {"311", UpdateResult::kNewVersion, 311},      {"3100", UpdateResult::kNoUpdate, 310},
      {"  311", UpdateResult::kNewVersion, 311},    {"", UpdateResult::kConnectionProblem, 0},
      {"abc", UpdateResult::kConnectionProblem, 0},
  };
  for (const BodyCase& c : cases) {
    // A fresh server for each case, since each one serves a single connection.
    LocalHttpServer server(Answering({kHead + c.body}));
    ASSERT_TRUE(server.listening());
    ScopedEnv address("PICTAVO_UPDATE_URL", server.Url());
    const UpdateCheckOutcome outcome = CheckForUpdatesNow();
    const std::string label = "body \"" + c.body + "\"";
    EXPECT_EQ(outcome.result, c.result) << label;
    EXPECT_EQ(outcome.newest_version, c.newest_version) << label;
    switch (c.result) {
      case UpdateResult::kNewVersion:
        EXPECT_EQ(outcome.box.text_key, "New Update Text") << label;
        EXPECT_EQ(outcome.page_on_yes, kHomePage) << label;
        break;
      case UpdateResult::kNoUpdate:
        EXPECT_EQ(outcome.box.text_key, "No Update Text") << label;
        EXPECT_TRUE(outcome.page_on_yes.empty()) << label;
        break;
      default:
        EXPECT_EQ(outcome.box.text_key, "Internet connection problems") << label;
        EXPECT_TRUE(outcome.page_on_yes.empty()) << label;
    }
    // The check names itself to the server with our title and version.
    EXPECT_NE(server.Request().find("\r\nUser-Agent: Pictavo 3.1\r\n"), std::string::npos)
        << server.Request();
  }
}

TEST(CheckForUpdatesNowTest, RefusedPortsAndUnresolvableHostsAreConnectionProblems) {
  RefusingPort refusing;
  // A bound but not listening port is refused at once, and a name under the reserved .invalid
  // domain never resolves, so neither case waits for a timeout.
  const std::string urls[] = {
      "http://127.0.0.1:" + std::to_string(refusing.port()) + "/files/vexlo.dat",
      "http://nonexistent.invalid/files/vexlo.dat",
  };
  for (const std::string& url : urls) {
    ScopedEnv address("PICTAVO_UPDATE_URL", url);
    const UpdateCheckOutcome outcome = CheckForUpdatesNow();
    EXPECT_EQ(outcome.result, UpdateResult::kConnectionProblem) << url;
    EXPECT_EQ(Shown(outcome.box).second, "Internet connection problems!") << url;
    EXPECT_NE(outcome.fetch_status, FetchStatus::kOk) << url;
  }
}

TEST(CheckForUpdatesNowTest, ABuildWithoutAnAddressSaysTheCheckIsNotAvailable) {
  // An empty address makes UpdateCheckAvailable false, and the check gives kNotAvailable with a
  // fixed text and no page.
  ScopedEnv address("PICTAVO_UPDATE_URL", "");
  EXPECT_FALSE(UpdateCheckAvailable());
  const UpdateCheckOutcome outcome = CheckForUpdatesNow();
  EXPECT_EQ(outcome.result, UpdateResult::kNotAvailable);
  EXPECT_FALSE(outcome.box.fixed_text.empty());
  EXPECT_TRUE(outcome.page_on_yes.empty());
}

}  // namespace
}  // namespace pictavo
