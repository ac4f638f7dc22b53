/*
 * Holds a run's %rnd% values by position, drawn on demand from one seeded engine, and supplies
 * that seed from a test variable or from the system's random source.
 */
#include "batch/naming/random_sequence.h"

#include <cstdlib>

namespace pictavo {

RandomSequence::RandomSequence(std::optional<int32_t> first, uint64_t seed) : engine_(seed) {
  if (first) values_.push_back(*first);
}

int32_t RandomSequence::At(size_t k) {
  // Gaps are filled in index order, so value k depends only on the seed and k, not on which index
  // was asked for first.
  std::uniform_int_distribution<int32_t> draw(1, 99999);
  while (values_.size() <= k) values_.push_back(draw(engine_));
  return values_[k];
}

std::optional<uint64_t> FixedRunSeed() {
#ifdef PICTAVO_TEST_HOOKS
  const char* text = std::getenv("PICTAVO_TEST_RANDOM_SEED");
  if (text == nullptr || *text == '\0') return std::nullopt;
  char* end = nullptr;
  const unsigned long long seed = std::strtoull(text, &end, 10);
  if (*end != '\0') return std::nullopt;
  return seed;
#else
  return std::nullopt;
#endif
}

uint64_t DrawRunSeed() {
  std::random_device source;
  return (static_cast<uint64_t>(source()) << 32) ^ source();
}

}  // namespace pictavo
