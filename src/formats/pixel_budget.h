#pragma once

// The memory budget of one conversion, `Max Memory` megabytes. Everything
// that is refused for its size is measured against it the same way: the
// decoded composite of a document, the watermark picture, the peak of a
// whole conversion, and the files a parallel run has in hand at once.

#include <cstdint>
#include <string>
#include <string_view>

#include "settings/settings.h"

namespace pictavo {

class PixelBudget {
 public:
  explicit PixelBudget(uint64_t bytes) : bytes_(bytes) {}
  // Max Memory megabytes; 1024 when the setting is not positive.
  static PixelBudget Of(const Settings& settings);

  uint64_t bytes() const { return bytes_; }
  bool Allows(uint64_t need) const { return need <= bytes_; }

  // Empty when `need` fits; otherwise why not, in the words of the reason
  // lines: "<subject> needs N MB<purpose>, more than the limit of M MB"
  // (megabytes rounded up).
  std::string Refusal(uint64_t need, std::string_view subject, std::string_view purpose = {}) const;

 private:
  uint64_t bytes_;
};

// Whole megabytes, rounded up, as the reason lines give sizes.
std::string MegabytesText(uint64_t bytes);

}  // namespace pictavo
