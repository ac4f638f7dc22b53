/*
 * Estimates each input's peak memory from its PSD header alone, counting the picture watermark's
 * layer when DoWatermark is 2; an entry whose header cannot be read, or whose peak the budget
 * rejects, gets 0.
 */
#include "batch/workers/file_peaks.h"

#include "decor/image_watermark.h"
#include "formats/pixel_budget.h"
#include "formats/psd_validator.h"
#include "pipeline/peak_memory.h"

namespace pictavo {

std::vector<uint64_t> EstimateFilePeaks(const InputList& inputs, const Settings& settings) {
  const PixelBudget budget = PixelBudget::Of(settings);
  const HeldLayer picture = settings.DoWatermark == 2 ? PictureLayerSize(settings) : HeldLayer{};
  std::vector<uint64_t> peaks;
  peaks.reserve(inputs.size());
  for (const InputEntry& entry : inputs) {
    const std::optional<PsdHeader> header = ReadPsdHeaderOfFile(entry.path);
    const uint64_t peak = header ? EstimatePeakBytes(*header, settings, picture) : 0;
    peaks.push_back(budget.Allows(peak) ? peak : 0);
  }
  return peaks;
}

}  // namespace pictavo
