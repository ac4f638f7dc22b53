#include "batch/workers/worker_limits.h"
#include "platform/sanitizer.h"

#include <sys/resource.h>

#include <algorithm>

#include "formats/pixel_budget.h"

namespace pictavo {
namespace {

constexpr bool kSanitized = kAddressSanitized;

constexpr uint64_t kMegabyte = 1024 * 1024;
// The libraries, their caches and mappings beside the pixels.
constexpr uint64_t kHeadroomBytes = 1024 * kMegabyte;

// Sets the soft limit, never above the hard one; with `lower_only` never
// above the soft limit either, so that a tighter limit set from outside stays.
bool SetSoftLimit(int resource, rlim_t value, bool lower_only) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0) return false;
  if (limit.rlim_max != RLIM_INFINITY) value = std::min(value, limit.rlim_max);
  if (lower_only && limit.rlim_cur != RLIM_INFINITY) value = std::min(value, limit.rlim_cur);
  limit.rlim_cur = value;
  return setrlimit(resource, &limit) == 0;
}

}  // namespace

bool LimitAddressSpace(const Settings& settings) {
  if (kSanitized) return true;
  // Every file is refused unless its whole conversion fits the budget
  // (EstimatePeakBytes), so the budget is all the pixels a worker needs.
  const uint64_t budget = PixelBudget::Of(settings).bytes();
  return SetSoftLimit(RLIMIT_AS, static_cast<rlim_t>(budget + kHeadroomBytes),
                      /*lower_only=*/true);
}

bool AllowCpuSeconds(int64_t seconds) {
  rusage usage{};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return false;
  const int64_t used = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + 1;
  return SetSoftLimit(RLIMIT_CPU, static_cast<rlim_t>(used + seconds), /*lower_only=*/false);
}

}  // namespace pictavo
