#include "batch/workers/worker_process.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pictavo {
namespace {

// The workers' bitmaps come from malloc; glibc backs them with transparent
// huge pages when its hugetlb tunable asks for it.
TEST(WorkerEnvironment, AsksGlibcForHugePagesAndKeepsEverythingElse) {
  struct Case {
    const char* what;
    std::vector<std::string> given;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"no tunables", {"HOME=/root"}, {"HOME=/root", "GLIBC_TUNABLES=glibc.malloc.hugetlb=1"}},
      {"other tunables are kept",
       {"GLIBC_TUNABLES=glibc.malloc.arena_max=2", "A=b"},
       {"GLIBC_TUNABLES=glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1", "A=b"}},
      {"an empty tunables text", {"GLIBC_TUNABLES="}, {"GLIBC_TUNABLES=glibc.malloc.hugetlb=1"}},
      {"a hugetlb choice from outside stays",
       {"GLIBC_TUNABLES=glibc.malloc.hugetlb=0"},
       {"GLIBC_TUNABLES=glibc.malloc.hugetlb=0"}},
      {"a name that only starts alike",
       {"GLIBC_TUNABLESX=1"},
       {"GLIBC_TUNABLESX=1", "GLIBC_TUNABLES=glibc.malloc.hugetlb=1"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> texts = c.given;
    std::vector<char*> environment;
    for (std::string& text : texts) environment.push_back(text.data());
    environment.push_back(nullptr);
    EXPECT_EQ(WorkerEnvironment(environment.data()), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace pictavo
