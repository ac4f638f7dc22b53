/*
 * Tests the single-instance lock. InstanceLockPath and InstanceLockCandidates build lock file
 * names from the program title, in XDG_RUNTIME_DIR or else in /tmp with the user id.
 * InstanceLock::Take walks a candidate list and reports kTaken, kHeldElsewhere or kUnavailable.
 * ScopedEnv sets the variable for each test, and std::nullopt stands for an unset one.
 */
#include "platform/instance_lock.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/run_pictavo.h"
#include "support/scoped_env.h"

namespace pictavo {
namespace {

TEST(InstanceLockPathTest, UsesTheRuntimeFolderWithTheTitleInLowerCase) {
  ScopedEnv runtime("XDG_RUNTIME_DIR", "/run/user/1000");
  // "Pictavo 3.1" becomes "pictavo-3.1": lower-cased, with the space turned into a hyphen.
  EXPECT_EQ(InstanceLockPath("Pictavo 3.1"), "/run/user/1000/pictavo-3.1.lock");
}

TEST(InstanceLockPathTest, FallsBackToTmpWithTheUserIdWhenTheRuntimeFolderIsUnsetOrEmpty) {
  // In /tmp the user id is part of the name, so each user's lock file is distinct.
  const std::string expected = "/tmp/pictavo-3.1-" + std::to_string(getuid()) + ".lock";
  {
    ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
    EXPECT_EQ(InstanceLockPath("Pictavo 3.1"), expected);
  }
  {
    ScopedEnv runtime("XDG_RUNTIME_DIR", "");
    EXPECT_EQ(InstanceLockPath("Pictavo 3.1"), expected);
  }
}

using Outcome = InstanceLock::Outcome;

TEST(InstanceLockTest, ASecondTakeFindsTheLockHeldUntilTheFirstIsReleased) {
  ScratchDir scratch;
  ScopedEnv runtime("XDG_RUNTIME_DIR", scratch.RuntimeDir());
  {
    InstanceLock::Attempt first = InstanceLock::Take("Pictavo 3.1");
    ASSERT_EQ(first.outcome, Outcome::kTaken) << first.error;
    // A second Take from this same process still finds the lock held.
    EXPECT_EQ(InstanceLock::Take("Pictavo 3.1").outcome, Outcome::kHeldElsewhere);
    // Moving the lock keeps it held.
    InstanceLock moved = std::move(*first.lock);
    // first.lock is an optional; resetting it after the move must not release the lock, which now
    // lives in moved.
    first.lock.reset();
    EXPECT_EQ(InstanceLock::Take("Pictavo 3.1").outcome, Outcome::kHeldElsewhere);
  }
  // Leaving the block destroys moved, which frees the lock for a new Take.
  EXPECT_EQ(InstanceLock::Take("Pictavo 3.1").outcome, Outcome::kTaken);
}

TEST(InstanceLockTest, TheTmpNameFollowsAnUnusableRuntimeFolder) {
  ScopedEnv runtime("XDG_RUNTIME_DIR", "/nonexistent-folder-for-pictavo-tests");
  // The runtime folder's path stays first even though that folder is missing, with the /tmp path
  // after it.
  const std::vector<std::string> candidates = InstanceLockCandidates("Pictavo 3.1");
  ASSERT_EQ(candidates.size(), 2u);
  EXPECT_EQ(candidates[0], "/nonexistent-folder-for-pictavo-tests/pictavo-3.1.lock");
  EXPECT_EQ(candidates[1], "/tmp/pictavo-3.1-" + std::to_string(getuid()) + ".lock");
}

// A lock path that is a folder, a symbolic link or a FIFO, or lies in a
// missing folder, passes the choice on to the next candidate; only a lock
// another process holds ends the start.
TEST(InstanceLockTest, UnusableCandidatesPassToTheNext) {
  ScratchDir scratch;
  const std::string folder = scratch.MakeFolder("a-folder.lock");
  const std::string target = scratch.WriteFile("target", "");
  const std::string link = scratch.Path("a-link.lock");
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  const std::string fifo = scratch.Path("a-fifo.lock");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string missing = scratch.Path("missing/x.lock");
  const std::string good = scratch.Path("good.lock");

  for (const std::string& bad : {folder, link, fifo, missing}) {
    // The lock on good is released when attempt is destroyed at the end of each pass, so the next
    // pass can take it again.
    InstanceLock::Attempt attempt = InstanceLock::Take(std::vector<std::string>{bad, good});
    EXPECT_EQ(attempt.outcome, Outcome::kTaken) << bad << ": " << attempt.error;
  }
  InstanceLock::Attempt none =
      InstanceLock::Take(std::vector<std::string>{folder, link, fifo, missing});
  EXPECT_EQ(none.outcome, Outcome::kUnavailable);
  EXPECT_FALSE(none.lock.has_value());
  // The error must begin with the last candidate's path.
  EXPECT_EQ(none.error.rfind(missing, 0), 0u) << none.error;

  InstanceLock::Attempt held = InstanceLock::Take(std::vector<std::string>{good});
  ASSERT_EQ(held.outcome, Outcome::kTaken);
  // Once a live lock is found on the first candidate, the search stops with kHeldElsewhere and
  // never tries other.lock.
  EXPECT_EQ(InstanceLock::Take(std::vector<std::string>{good, scratch.Path("other.lock")}).outcome,
            Outcome::kHeldElsewhere);
}

// With a runtime folder that does not exist the command line still runs,
// on the /tmp lock, instead of ending silently.
TEST(InstanceLockTest, AMissingRuntimeFolderStillRunsTheCommandLine) {
  ScratchDir scratch;
  RunOptions options;
  options.env = {{"XDG_RUNTIME_DIR", scratch.Path("gone/")}};
  const RunResult result = RunPictavo(scratch, {"-v"}, options);
  EXPECT_EQ(result.exit_code, 0);
  EXPECT_NE(result.out.find("3.1"), std::string::npos) << result.out;
}

}  // namespace
}  // namespace pictavo
