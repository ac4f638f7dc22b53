/*
 * Turns the Max Memory setting into a byte budget and builds the refusal text for needs beyond it,
 * with every size in that text given as whole megabytes rounded up.
 */
#include "formats/pixel_budget.h"

namespace pictavo {
namespace {

constexpr uint64_t kMegabyte = 1024 * 1024;
constexpr int32_t kDefaultMegabytes = 1024;

}  // namespace

PixelBudget PixelBudget::Of(const Settings& settings) {
  const int32_t megabytes = settings.MaxMemory > 0 ? settings.MaxMemory : kDefaultMegabytes;
  return PixelBudget(static_cast<uint64_t>(megabytes) * kMegabyte);
}

std::string PixelBudget::Refusal(uint64_t need, std::string_view subject,
                                 std::string_view purpose) const {
  if (Allows(need)) return {};
  return std::string(subject) + " needs " + MegabytesText(need) + " MB" + std::string(purpose) +
         ", more than the limit of " + MegabytesText(bytes_) + " MB";
}

std::string MegabytesText(uint64_t bytes) {
  // Rounds up: 1048577 bytes gives 1 + 1, so "2", while exactly 1048576 gives "1" and 0 gives "0".
  return std::to_string(bytes / kMegabyte + (bytes % kMegabyte != 0 ? 1 : 0));
}

}  // namespace pictavo
