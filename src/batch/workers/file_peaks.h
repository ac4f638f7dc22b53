#pragma once

#include <cstdint>
#include <vector>

#include "batch/collection/input_list.h"
#include "settings/settings.h"

namespace pictavo {

// What each input holds at the peak of its conversion (EstimatePeakBytes,
// with the run's picture watermark), for a parallel run to keep the files in
// hand within the memory budget. 0 for a file whose header cannot be read or
// whose peak exceeds the budget: it is refused before it allocates anything.
std::vector<uint64_t> EstimateFilePeaks(const InputList& inputs, const Settings& settings);

}  // namespace pictavo
