#include "platform/part_files.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/scratch_folder.h"

extern char** environ;

namespace pictavo {
namespace {

TEST(TemporaryFileOwnerTest, ReadsOnlyNamesOfTheExactForm) {
  const struct {
    const char* name;
    pid_t owner;  // 0: not a temporary file's name
  } cases[] = {
      {".pictavo-123-4.part", 123},       {".pictavo-2147483647-0.part", 2147483647},
      {".pictavo-123-4.part.bak", 0},     {"pictavo-123-4.part", 0},
      {".pictavo-123.part", 0},           {".pictavo--4.part", 0},
      {".pictavo-123-.part", 0},          {".pictavo-12a-4.part", 0},
      {".pictavo-123-4x.part", 0},        {".pictavo-0-4.part", 0},
      {".pictavo-2147483648-4.part", 0},   // no process has this number
      {".pictavo-99999999999-4.part", 0},  //
      {".pictavo-123-4-5.part", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TemporaryFileOwner(c.name).value_or(0), c.owner) << c.name;
  }
  const std::string first = NewTemporaryFileName();
  EXPECT_EQ(TemporaryFileOwner(first).value_or(0), getpid());
  EXPECT_NE(NewTemporaryFileName(), first);
}

// A child that has ended and been waited for.
pid_t EndedChild() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

// `sleep 30` started from the executable at `program`.
pid_t StartSleeper(const std::string& program) {
  pid_t pid = 0;
  char seconds[] = "30";
  std::string name = program;
  char* argv[] = {name.data(), seconds, nullptr};
  EXPECT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0) << program;
  return pid;
}

// Kills the child and waits until it has ended, without reaping it.
void EndWithoutWaiting(pid_t pid) {
  kill(pid, SIGKILL);
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

class PartFilesTest : public ::testing::Test {
 protected:
  testing::ScratchFolder scratch;
};

TEST_F(PartFilesTest, OnlyALivePictavoProgramMayBeWriting) {
  // This test program runs the driver's code itself.
  EXPECT_TRUE(MayBeWritingTemporaries(getpid()));
  EXPECT_FALSE(MayBeWritingTemporaries(EndedChild()));

  // A Pictavo program; and another program that came by the number.
  const std::string pictavo = scratch.path() + "pictavo-sleeper";
  std::filesystem::copy_file("/bin/sleep", pictavo);
  std::filesystem::permissions(pictavo, std::filesystem::perms::owner_all);
  for (const std::string& program : {pictavo, std::string("/bin/sleep")}) {
    const pid_t sleeper = StartSleeper(program);
    EXPECT_EQ(MayBeWritingTemporaries(sleeper), program == pictavo) << program;
    // Ended but not yet waited for: it writes nothing more.
    EndWithoutWaiting(sleeper);
    EXPECT_FALSE(MayBeWritingTemporaries(sleeper)) << program;
    waitpid(sleeper, nullptr, 0);
  }
}

TEST_F(PartFilesTest, AFileBearingThisProcessIdIsLeftFromAnEarlierOne) {
  // Removed before this process writes there: nothing of its own is there yet.
  const std::string own = ".pictavo-" + std::to_string(getpid()) + "-1.part";
  scratch.Write(own, "partial");
  EXPECT_EQ(RemoveStaleTemporaries(scratch.path()), 1);
  EXPECT_FALSE(std::filesystem::exists(scratch.path() + own));
}

}  // namespace
}  // namespace pictavo
