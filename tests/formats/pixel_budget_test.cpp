#include "formats/pixel_budget.h"

#include <gtest/gtest.h>

namespace pictavo {
namespace {

// The reason lines give whole megabytes rounded up, so that a need one byte
// over the limit never reads as equal to it.
TEST(PixelBudgetTest, RefusesOnlyWhatExceedsTheLimitAndRoundsTheNeedUp) {
  const PixelBudget budget(1 << 20);
  EXPECT_EQ(budget.Refusal(1 << 20, "the picture", " to decode"), "");
  EXPECT_EQ(budget.Refusal((1 << 20) + 1, "the picture", " to decode"),
            "the picture needs 2 MB to decode, more than the limit of 1 MB");
  EXPECT_EQ(PixelBudget(3 << 20).Refusal(UINT64_MAX, "converting the document"),
            "converting the document needs 17592186044416 MB, more than the limit of 3 MB");
}

TEST(PixelBudgetTest, ComesFromMaxMemoryMegabytesWithADefaultForTheRest) {
  Settings s;
  const std::pair<int32_t, uint64_t> cases[] = {
      {1024, 1024ull << 20}, {5, 5ull << 20}, {0, 1024ull << 20}, {-3, 1024ull << 20}};
  for (auto [megabytes, bytes] : cases) {
    s.MaxMemory = megabytes;
    EXPECT_EQ(PixelBudget::Of(s).bytes(), bytes) << megabytes;
  }
}

}  // namespace
}  // namespace pictavo
