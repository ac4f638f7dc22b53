/*
 * Exercises ParallelScheduler directly, without conversions: tests pull starts with NextToStart,
 * report results with Finished, and take commits with NextToCommit and Committed in list order.
 * Options set the worker count, whether handed-out success counts matter to outputs, a memory
 * budget over per-file sizes, and a look-ahead window. SimulateRun plays whole runs with chosen
 * failures and finish orders to show that files converted with a wrong success count are dropped
 * and started again, so committed values match a sequential run.
 */
#include "batch/workers/parallel_scheduler.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace pictavo {
namespace {

constexpr uint64_t kMB = 1024 * 1024;

// Builds Options from the three fields the tests vary; other fields such as maxAhead keep their
// defaults.
ParallelScheduler::Options Jobs(int jobs, bool values_matter = false, uint64_t budget = 0) {
  ParallelScheduler::Options options;
  options.jobs = jobs;
  options.valuesMatter = values_matter;
  options.budgetBytes = budget;
  return options;
}

// Starts files until the scheduler says no; their indexes.
std::vector<size_t> StartAll(ParallelScheduler& scheduler) {
  std::vector<size_t> started;
  while (auto assignment = scheduler.NextToStart()) started.push_back(assignment->index);
  return started;
}

TEST(ParallelScheduler, MemoryBudgetLowersTheNumberInFlight) {
  struct Case {
    const char* what;
    std::vector<uint64_t> sizes;
    uint64_t budget;
    std::vector<size_t> first_wave;
  };
  // With four jobs and 1024 MB: four 100 MB files fit; two 400 MB make 800 and a third would pass
  // 1024; 2048 MB starts alone with nothing else running; a second 600 MB would pass 1024, and the
  // 1 MB file behind it waits its turn; size 0 counts nothing, so even a budget of 1 lets four
  // start.
  const Case cases[] = {
      {"small documents fill every slot",
       {100 * kMB, 100 * kMB, 100 * kMB, 100 * kMB, 100 * kMB},
       1024 * kMB,
       {0, 1, 2, 3}},
      {"large documents go two at a time",
       {400 * kMB, 400 * kMB, 400 * kMB, 400 * kMB},
       1024 * kMB,
       {0, 1}},
      {"a document above the budget runs alone", {2048 * kMB, 10 * kMB, 10 * kMB}, 1024 * kMB, {0}},
      {"a large one waits for room; smaller ones after it do not overtake it",
       {600 * kMB, 600 * kMB, 1 * kMB},
       1024 * kMB,
       {0}},
      {"unknown sizes count as nothing", {0, 0, 0, 0, 0}, 1, {0, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    ParallelScheduler scheduler(c.sizes, Jobs(4, false, c.budget));
    EXPECT_EQ(StartAll(scheduler), c.first_wave) << c.what;
  }
}

TEST(ParallelScheduler, RoomFreedByAFinishedFileLetsTheNextOneStart) {
  // 0 and 1 hold 800 MB; finishing 1 releases 400 MB, so 2 fits and two run again.
  ParallelScheduler scheduler({400 * kMB, 400 * kMB, 400 * kMB}, Jobs(4, false, 1024 * kMB));
  EXPECT_EQ(StartAll(scheduler), (std::vector<size_t>{0, 1}));
  EXPECT_EQ(scheduler.bytesInFlight(), 800 * kMB);
  EXPECT_TRUE(scheduler.Finished(1, true));
  EXPECT_EQ(StartAll(scheduler), (std::vector<size_t>{2}));
  EXPECT_EQ(scheduler.running(), 2u);
}

TEST(ParallelScheduler, CommitsStrictlyInListOrder) {
  // Size 0 and no budget: only the job count limits starts.
  ParallelScheduler scheduler(std::vector<uint64_t>(3, 0), Jobs(3));
  EXPECT_EQ(StartAll(scheduler), (std::vector<size_t>{0, 1, 2}));
  EXPECT_TRUE(scheduler.Finished(2, true));
  EXPECT_TRUE(scheduler.Finished(1, false));
  // The finished results of 1 and 2 wait behind file 0, so NextToCommit yields nothing until the
  // front is ready.
  EXPECT_FALSE(scheduler.NextToCommit());  // file 0 is still running
  EXPECT_TRUE(scheduler.Finished(0, true));
  for (size_t expected : {0u, 1u, 2u}) {
    ASSERT_EQ(scheduler.NextToCommit(), expected);
    // File 1 is committed as a failure, leaving two successes.
    scheduler.Committed(expected, expected != 1);
  }
  EXPECT_TRUE(scheduler.Done());
  EXPECT_EQ(scheduler.committedSuccesses(), 2);
}

// A whole run against a fixed set of failing files, finishing the files in
// the order `finish_order` picks among those running; returns the successes
// each committed file saw before it.
std::vector<int32_t> SimulateRun(size_t count, int jobs, bool values_matter,
                                 const std::vector<bool>& fails, bool finish_newest_first,
                                 int* conversions) {
  ParallelScheduler scheduler(std::vector<uint64_t>(count, 0), Jobs(jobs, values_matter));
  std::map<size_t, int32_t> running;  // index -> successes handed out
  // Success counts of finished files whose results were kept, held until commit or drop.
  std::map<size_t, int32_t> held;
  std::vector<int32_t> committed_with;
  *conversions = 0;
  // Each round starts all it may, commits all ready, then finishes one running file; the round cap
  // turns a run that never reaches Done into a test failure.
  for (int rounds = 0; !scheduler.Done(); ++rounds) {
    if (rounds > 10000) {
      ADD_FAILURE() << "the run does not end";
      break;
    }
    while (auto a = scheduler.NextToStart()) {
      running[a->index] = a->successesBefore;
      ++*conversions;
    }
    while (auto next = scheduler.NextToCommit()) {
      // Finished returns true when a result is kept, failures included, so each committed file has
      // a held value; at throws otherwise.
      committed_with.push_back(held.at(*next));
      scheduler.Committed(*next, !fails[*next]);
    }
    if (running.empty()) continue;
    // Finishing newest first lets later files complete before earlier failures are known, which is
    // when results get dropped.
    auto it = finish_newest_first ? std::prev(running.end()) : running.begin();
    const size_t index = it->first;
    const int32_t values = it->second;
    running.erase(it);
    if (scheduler.Finished(index, !fails[index])) held[index] = values;
    // Dropped files lose their held value; the scheduler starts them again with a new count.
    for (size_t dropped : scheduler.TakeDropped()) held.erase(dropped);
  }
  return committed_with;
}

// For these fails the expected counts are 0, 1, 2, 2, 3, 3, 3, 4.
TEST(ParallelScheduler, HandedOutValuesEndAsInAOneAtATimeRun) {
  const std::vector<bool> fails = {false, false, true, false, true, true, false, false};
  // One file at a time: file k sees the successes among files 0..k-1.
  std::vector<int32_t> sequential;
  int32_t successes = 0;
  for (bool failed : fails) {
    sequential.push_back(successes);
    if (!failed) ++successes;
  }
  for (bool newest_first : {false, true}) {
    int conversions = 0;
    EXPECT_EQ(SimulateRun(fails.size(), 4, true, fails, newest_first, &conversions), sequential)
        << "newest first: " << newest_first;
    // Files after a failure were converted again with the right values.
    EXPECT_GT(conversions, static_cast<int>(fails.size()));
  }
}

// With valuesMatter false a failure drops no later result, so each of the six files converts
// exactly once even finishing newest first.
TEST(ParallelScheduler, ValuesThatNoOutputUsesAreNeverRedone) {
  const std::vector<bool> fails = {false, true, false, true, false, false};
  int conversions = 0;
  SimulateRun(fails.size(), 3, false, fails, true, &conversions);
  EXPECT_EQ(conversions, static_cast<int>(fails.size()));
}

TEST(ParallelScheduler, AKeptResultIsDroppedWhenAnEarlierFileFails) {
  ParallelScheduler scheduler(std::vector<uint64_t>(3, 0), Jobs(3, true));
  EXPECT_EQ(StartAll(scheduler), (std::vector<size_t>{0, 1, 2}));
  // File 2 was handed 2, counting 0 and 1 as successes; once 1 fails that count is wrong, so the
  // result is dropped and 2 restarts with 1.
  EXPECT_TRUE(scheduler.Finished(2, true));  // made with 2 successes before it
  EXPECT_TRUE(scheduler.Finished(1, false));
  EXPECT_EQ(scheduler.TakeDropped(), std::vector<size_t>{2});
  auto again = scheduler.NextToStart();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->index, 2u);
  EXPECT_EQ(again->successesBefore, 1);  // file 0 still counted as a success
}

// Even without valuesMatter, a replaced input drops a kept result, and a running file's result is
// refused when it finishes; both 1 and 2 start again.
TEST(ParallelScheduler, ALaterFileWhoseInputWasReplacedIsConvertedAgain) {
  ParallelScheduler scheduler(std::vector<uint64_t>(3, 0), Jobs(3));
  StartAll(scheduler);
  EXPECT_TRUE(scheduler.Finished(2, true));
  scheduler.InputReplaced(2);
  EXPECT_EQ(scheduler.TakeDropped(), std::vector<size_t>{2});
  scheduler.InputReplaced(1);  // still running: its result will not be kept
  EXPECT_FALSE(scheduler.Finished(1, true));
  EXPECT_EQ(StartAll(scheduler), (std::vector<size_t>{1, 2}));
}

TEST(ParallelScheduler, StoppingFinishesTheFilesInHandOnly) {
  ParallelScheduler scheduler(std::vector<uint64_t>(10, 0), Jobs(2));
  EXPECT_EQ(StartAll(scheduler), (std::vector<size_t>{0, 1}));
  // New starts stop, but running files still finish and commit; Done waits for both commits.
  scheduler.StopStarting();
  EXPECT_FALSE(scheduler.NextToStart());
  scheduler.Finished(0, true);
  scheduler.Finished(1, true);
  EXPECT_FALSE(scheduler.NextToStart());
  scheduler.Committed(0, true);
  EXPECT_FALSE(scheduler.Done());
  scheduler.Committed(1, true);
  EXPECT_TRUE(scheduler.Done());
}

TEST(ParallelScheduler, StartsNoFurtherThanItsLookAheadBeyondTheOldestUncommitted) {
  ParallelScheduler::Options options = Jobs(8);
  // maxAhead 3 allows starts only three files from the oldest uncommitted, though eight jobs are
  // allowed.
  options.maxAhead = 3;
  ParallelScheduler scheduler(std::vector<uint64_t>(10, 0), options);
  EXPECT_EQ(StartAll(scheduler), (std::vector<size_t>{0, 1, 2}));
  scheduler.Finished(1, true);
  scheduler.Finished(2, true);
  EXPECT_FALSE(scheduler.NextToStart());  // file 0 holds the window
  scheduler.Finished(0, true);
  scheduler.Committed(0, true);
  // Committing 0 moves the window to files 1 to 3, so only 3 is new.
  EXPECT_EQ(StartAll(scheduler), (std::vector<size_t>{3}));
  // A wider window lets more start at once; a narrower one stops new starts
  // without touching those started.
  scheduler.SetMaxAhead(6);
  // The window now covers files 1 to 6.
  EXPECT_EQ(StartAll(scheduler), (std::vector<size_t>{4, 5, 6}));
  scheduler.SetMaxAhead(2);
  EXPECT_FALSE(scheduler.NextToStart());
  // Files 3 to 6 keep running though they lie beyond the narrower window.
  EXPECT_EQ(scheduler.running(), 4u);
}

// A commit group takes the results ready in list order from the commit
// point: a gap (a file still running) ends it, whatever is ready after it.
TEST(ParallelScheduler, ReadyInOrderCountsTheResultsUpToTheFirstGap) {
  // After 1 and 3 finish, 0 still runs, so 0; finishing 0 gives 0 and 1 before the gap at 2; after
  // committing 0 only 1 is counted; finishing 2 gives 1, 2 and 3; finishing 4 gives four.
  ParallelScheduler scheduler({0, 0, 0, 0, 0}, Jobs(5));
  EXPECT_EQ(StartAll(scheduler), (std::vector<size_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(scheduler.ReadyInOrder(), 0u);
  scheduler.Finished(1, true);
  scheduler.Finished(3, false);
  EXPECT_EQ(scheduler.ReadyInOrder(), 0u) << "the first file is still running";
  scheduler.Finished(0, true);
  EXPECT_EQ(scheduler.ReadyInOrder(), 2u);
  scheduler.Committed(0, true);
  EXPECT_EQ(scheduler.ReadyInOrder(), 1u);
  scheduler.Finished(2, true);
  EXPECT_EQ(scheduler.ReadyInOrder(), 3u) << "a failed result is committed too";
  scheduler.StopStarting();
  scheduler.Finished(4, true);
  EXPECT_EQ(scheduler.ReadyInOrder(), 4u);
}

}  // namespace
}  // namespace pictavo
