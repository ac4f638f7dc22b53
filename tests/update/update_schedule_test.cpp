/*
 * Tests when a scheduled update check falls due and what the scheduled flow does.
 * UpdateIntervalDays maps the stored range to a number of days, and ScheduledCheckDue compares the
 * time since the stored last check with that interval. CheckForUpdatesScheduled asks through a
 * question function the caller gives, runs the check only on Yes, and then stamps the date. The
 * fixture points the update address at a refusing local port, so a check that runs by mistake
 * fails at once. Flow cases read LocalSecondsNow before and after a call to bound the new date.
 */
#include "update/update_schedule.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"
#include "support/scoped_env.h"
#include "update/local_http_server.h"

namespace pictavo {
namespace {

// Durations in seconds, the unit of UpdateDate and of the offsets added to it.
constexpr int64_t kHour = 60 * 60;
constexpr int64_t kDay = 24 * kHour;

TEST(UpdateIntervalDaysTest, FollowsTheRangeTableWithThirtyDaysForUnknownValues) {
  // Ranges 0 to 4 give 1, 7, 30, 90 and 180 days; 5 gives no interval at all; any other value,
  // negative or large, falls back to 30.
  const std::pair<int32_t, std::optional<int>> cases[] = {
      {0, 1}, {1, 7}, {2, 30}, {3, 90}, {4, 180}, {5, std::nullopt}, {6, 30}, {-1, 30}, {1000, 30},
  };
  for (const auto& [range, days] : cases) {
    EXPECT_EQ(UpdateIntervalDays(range), days) << "Update Range " << range;
  }
}

TEST(ScheduledCheckDueTest, IsDueOnlyWhenStrictlyLaterThanTheIntervalAfterTheLastCheck) {
  struct Case {
    int32_t range;
    int64_t since_last;  // seconds from `Update Date` to now
    bool due;
  };
  // Each range is checked at its boundary: exactly the interval is not due, and one second more
  // is. Range 9 follows the 30-day fallback, while range 5 is not due even after 10000 days.
  const Case cases[] = {
      {0, kDay, false},        {0, kDay + 1, true},      {1, 7 * kDay, false},
      {1, 7 * kDay + 1, true}, {4, 180 * kDay, false},   {4, 180 * kDay + 1, true},
      {9, 30 * kDay, false},   {9, 30 * kDay + 1, true}, {5, 10000 * kDay, false},
      {0, -kDay, false},  // a date in the future (the clock was put back)
  };
  // A time that still fits the int32_t UpdateDate, so the cast keeps it whole.
  const int64_t last = 1'700'000'000;
  for (const Case& c : cases) {
    Settings settings;
    settings.UpdateRange = c.range;
    settings.UpdateDate = static_cast<int32_t>(last);
    EXPECT_EQ(ScheduledCheckDue(settings, last + c.since_last), c.due)
        << "Update Range " << c.range << ", " << c.since_last << " s after the last check";
  }
}

// Records the questions put and gives one answer to all.
struct RecordingAsk {
  explicit RecordingAsk(bool answer) : answer(answer) {}
  bool answer;
  std::vector<UpdateBox> asked;
  // The returned function captures `this`, so the RecordingAsk must outlive every call of it.
  AskQuestion Fn() {
    return [this](const UpdateBox& box) {
      asked.push_back(box);
      return answer;
    };
  }
};

class CheckForUpdatesScheduledTest : public ::testing::Test {
 protected:
  // A Yes that reaches the server by mistake fails at once instead of
  // leaving the machine.
  RefusingPort refusing_;
  // Members are built in declaration order, so refusing_ already holds its port here; they are
  // destroyed in reverse, so the address is restored before the port closes.
  ScopedEnv address_{"PICTAVO_UPDATE_URL",
                     "http://127.0.0.1:" + std::to_string(refusing_.port()) + "/files/vexlo.dat"};

  static Settings WithLastCheck(int32_t range, int64_t seconds_ago) {
    Settings settings;
    settings.UpdateRange = range;
    // The last check is set relative to the real clock, because the scheduled flow reads the clock
    // itself rather than taking a time.
    settings.UpdateDate = static_cast<int32_t>(LocalSecondsNow() - seconds_ago);
    return settings;
  }
};

TEST_F(CheckForUpdatesScheduledTest, DailyRangeAsksAfter25HoursButNotAfter23) {
  struct Case {
    int64_t ago;
    bool asked;
  };
  // On the daily range, 25 hours is past the 24-hour interval and asks, while 23 hours does not;
  // the answer is No, so no check runs in either case.
  for (const Case c : {Case{25 * kHour, true}, Case{23 * kHour, false}}) {
    Settings settings = WithLastCheck(0, c.ago);
    const int32_t before = settings.UpdateDate;
    RecordingAsk ask(false);
    const int64_t start = LocalSecondsNow();
    const ScheduledCheckOutcome outcome = CheckForUpdatesScheduled(settings, ask.Fn());
    const std::string label = std::to_string(c.ago / kHour) + " hours ago";
    EXPECT_EQ(outcome.asked, c.asked) << label;
    ASSERT_EQ(ask.asked.size(), c.asked ? 1u : 0u) << label;
    if (c.asked) {
      EXPECT_EQ(ask.asked[0].title_key, "Check for Updates");
      EXPECT_EQ(ask.asked[0].text_key, "Ask check for updates");
      EXPECT_EQ(ask.asked[0].kind, UpdateBoxKind::kQuestion);
      EXPECT_TRUE(outcome.update_date_changed) << label;
      EXPECT_GE(settings.UpdateDate, start) << label;
      EXPECT_LE(settings.UpdateDate, LocalSecondsNow()) << label;
    } else {
      EXPECT_FALSE(outcome.update_date_changed) << label;
      EXPECT_EQ(settings.UpdateDate, before) << label;
    }
    EXPECT_FALSE(outcome.check.has_value()) << label;
  }
}

TEST_F(CheckForUpdatesScheduledTest, RangeFiveNeverAsksAndNeverChangesTheDate) {
  // Range 5 has no interval, so even 20000 days after the last check nothing is asked and the date
  // stays as it was.
  for (int64_t ago : {int64_t{0}, 400 * kDay, 20000 * kDay}) {
    Settings settings = WithLastCheck(5, ago);
    const int32_t before = settings.UpdateDate;
    RecordingAsk ask(true);
    const ScheduledCheckOutcome outcome = CheckForUpdatesScheduled(settings, ask.Fn());
    EXPECT_FALSE(outcome.asked) << ago << " s ago";
    EXPECT_TRUE(ask.asked.empty()) << ago << " s ago";
    EXPECT_FALSE(outcome.update_date_changed) << ago << " s ago";
    EXPECT_EQ(settings.UpdateDate, before) << ago << " s ago";
  }
}

TEST_F(CheckForUpdatesScheduledTest, AnsweringNoRunsNoCheckButStillSetsTheDateToNow) {
  // 31 days exceeds range 2's 30 days, so the question is put.
  Settings settings = WithLastCheck(2, 31 * kDay);
  RecordingAsk ask(false);
  const int64_t start = LocalSecondsNow();
  const ScheduledCheckOutcome outcome = CheckForUpdatesScheduled(settings, ask.Fn());
  EXPECT_TRUE(outcome.asked);
  EXPECT_FALSE(outcome.answered_yes);
  EXPECT_FALSE(outcome.check.has_value());
  EXPECT_TRUE(outcome.update_date_changed);
  EXPECT_GE(settings.UpdateDate, start);
  EXPECT_LE(settings.UpdateDate, LocalSecondsNow());
}

TEST_F(CheckForUpdatesScheduledTest, AnsweringYesRunsTheCheckAndSetsTheDateWhateverItFinds) {
  LocalHttpServer newer(Answering({"HTTP/1.0 200 OK\r\n\r\n311"}));
  ASSERT_TRUE(newer.listening());
  struct Case {
    std::string url;
    UpdateResult result;
  };
  // One address answers 311 and gives a new version, and the other is refused and gives a
  // connection problem; the date is set to now in both.
  const Case cases[] = {
      {newer.Url(), UpdateResult::kNewVersion},
      {"http://127.0.0.1:" + std::to_string(refusing_.port()) + "/files/vexlo.dat",
       UpdateResult::kConnectionProblem},
  };
  for (const Case& c : cases) {
    ScopedEnv address("PICTAVO_UPDATE_URL", c.url);
    Settings settings = WithLastCheck(0, 2 * kDay);
    RecordingAsk ask(true);
    const int64_t start = LocalSecondsNow();
    const ScheduledCheckOutcome outcome = CheckForUpdatesScheduled(settings, ask.Fn());
    EXPECT_TRUE(outcome.answered_yes) << c.url;
    ASSERT_TRUE(outcome.check.has_value()) << c.url;
    EXPECT_EQ(outcome.check->result, c.result) << c.url;
    EXPECT_TRUE(outcome.update_date_changed) << c.url;
    EXPECT_GE(settings.UpdateDate, start) << c.url;
  }
}

TEST_F(CheckForUpdatesScheduledTest, AskingAloneLeavesTheCheckToTheCaller) {
  LocalHttpServer server(Answering({"HTTP/1.0 200 OK\r\n\r\n311"}));
  ASSERT_TRUE(server.listening());
  ScopedEnv address("PICTAVO_UPDATE_URL", server.Url());
  Settings settings = WithLastCheck(0, 2 * kDay);
  RecordingAsk ask(true);
  const int64_t start = LocalSecondsNow();
  // AskScheduledCheck puts the question and stamps the date but leaves the fetch to the caller, so
  // a Yes runs no check.
  const ScheduledCheckOutcome outcome = AskScheduledCheck(settings, ask.Fn());
  EXPECT_TRUE(outcome.answered_yes);
  EXPECT_FALSE(outcome.check.has_value());
  EXPECT_TRUE(outcome.update_date_changed);
  EXPECT_GE(settings.UpdateDate, start);
  EXPECT_EQ(server.Request(), "");  // the server was not asked
}

TEST_F(CheckForUpdatesScheduledTest, ABuildWithoutAnAddressAsksNothing) {
  ScopedEnv address("PICTAVO_UPDATE_URL", "");
  // The last check is 400 days old on the daily range, yet the empty address means nothing is
  // asked and the date is kept.
  Settings settings = WithLastCheck(0, 400 * kDay);
  const int32_t before = settings.UpdateDate;
  RecordingAsk ask(true);
  const ScheduledCheckOutcome outcome = CheckForUpdatesScheduled(settings, ask.Fn());
  EXPECT_FALSE(outcome.asked);
  EXPECT_TRUE(ask.asked.empty());
  EXPECT_EQ(settings.UpdateDate, before);
}

}  // namespace
}  // namespace pictavo
