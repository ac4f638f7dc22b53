/*
 * Checks the one-line progress text built by FormatProgress and the time-left wording from
 * FormatTimeLeft. The progress line shows the file counts and name, adds a time-left clause only
 * when a number of seconds is given, and shortens a long name from the front so the line fits the
 * terminal width.
 */
#include "app/progress_line.h"

#include <gtest/gtest.h>

namespace pictavo {
namespace {

TEST(ProgressLineText, ShowsNumberNameAndTimeLeft) {
  EXPECT_EQ(FormatProgress(3, 24, "a.psd", std::nullopt, 80), "file 3 of 24: a.psd");
  // 65 seconds is one whole minute and 5 seconds left over, so it reads "1 min 5 s".
  EXPECT_EQ(FormatProgress(3, 24, "a.psd", 65, 80), "file 3 of 24: a.psd, about 1 min 5 s left");
}

TEST(ProgressLineText, ALongNameIsShortenedFromTheFrontToFitTheTerminal) {
  const std::string name = "a-very-long-document-name-\xC3\xA9t\xC3\xA9.psd";
  // The terminal here is 40 columns wide.
  const std::string line = FormatProgress(1, 2, name, 5, 40);
  EXPECT_EQ(line, "file 1 of 2: ...\xC3\xA9t\xC3\xA9.psd, about 5 s left");
  // The width is counted in characters, not bytes, and at most 39 of the 40 columns are used. Each
  // é is two bytes, so subtracting 2 turns the byte count into the character count.
  EXPECT_LE(line.size() - 2, 39u);  // two letters take two bytes each
  // Too narrow for any of the name: the counts come first.
  EXPECT_EQ(FormatProgress(1, 2, name, 5, 12), "file 1 of 2");
}

TEST(ProgressLineText, TimeLeftReadsInTheLargestUnitsThatFit) {
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0 s"}, {59, "59 s"}, {60, "1 min 0 s"}, {3599, "59 min 59 s"}, {7380, "2 h 3 min"},
  };
  // 7380 s is 2 × 3600 + 180, so it reads "2 h 3 min". 3599 s is still under an hour, so it reads
  // in minutes and seconds.
  for (const auto& [seconds, text] : cases) EXPECT_EQ(FormatTimeLeft(seconds), text) << seconds;
}

}  // namespace
}  // namespace pictavo
