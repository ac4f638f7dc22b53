#include "pipeline/streaming/band_conversion.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>
#include <thread>

#include "formats/pixel_budget.h"
#include "formats/psd_merged_bands.h"
#include "formats/psd_resources.h"
#include "formats/psd_validator.h"
#include "pipeline/colour_management.h"
#include "pipeline/output_depth.h"
#include "pipeline/streaming/band_eligibility.h"
#include "pipeline/streaming/band_ring.h"
#include "pipeline/streaming/band_steps.h"
#include "pipeline/streaming/jpeg_band_writer.h"
#include "pipeline/streaming/output_markers.h"
#include "platform/replace_file.h"
#include "settings/file_macros.h"

namespace pictavo {
namespace {

// What colour management makes of the document, found on a one-pixel
// bitmap of its kind: nothing when it would convert the pixels (this path
// leaves those documents to the whole-image one).
std::optional<ColourOutcome> ColourOf(const PsdHeader& header, const PsdResources& resources,
                                      const Settings& settings) {
  Bitmap probe = StandInOf(header);
  if (!probe) return std::nullopt;
  const FIBITMAP* before = probe.get();
  ColourOutcome outcome;
  const Bitmap after =
      ManageColour(std::move(probe), static_cast<PsdColourMode>(header.mode), resources.icc_profile,
                   static_cast<ColourManagement>(settings.ColourManagement), outcome);
  if (!after || after.get() != before) return std::nullopt;
  return outcome;
}

unsigned DotsPerMetre(double dpi) {
  return static_cast<unsigned>(std::lround(dpi / 0.0254));
}

// Decodes the bands and runs the row steps on them, until the image ends or
// the encoder gives up.
void DecodeEveryBand(const PsdSource& source, const PsdHeader& header, const Settings& settings,
                     const std::string& output_key, int output_bpp, BandRing& ring) {
  const unsigned channels = header.mode == static_cast<uint16_t>(PsdColourMode::kGreyscale) ? 1 : 3;
  PsdMergedBands bands;
  if (!bands.Open(source, header, channels)) return ring.Finish(bands.failure());
  const uint32_t band_rows = BandRows(header);
  std::vector<std::vector<uint8_t>> planes(channels);
  uint8_t* pointers[3] = {};
  for (unsigned c = 0; c < channels; ++c) {
    planes[c].resize(static_cast<size_t>(band_rows * bands.RowBytes()));
    pointers[c] = planes[c].data();
  }
  while (bands.RowsLeft() > 0) {
    const uint32_t rows = std::min(band_rows, bands.RowsLeft());
    if (!bands.Read(rows, pointers)) return ring.Finish(bands.failure());
    Bitmap band =
        ApplyRowSteps(BandBitmap(header, pointers, rows), settings, output_key, output_bpp);
    if (!band) return ring.Finish("a band could not be made");
    if (!ring.Push(std::move(band))) return;
  }
  ring.Finish();
}

// The decoding thread's body: a failure to allocate ends the bands like any
// other failure, instead of the process.
void DecodeBands(const PsdSource& source, const PsdHeader& header, const Settings& settings,
                 const std::string& output_key, int output_bpp, BandRing& ring) {
  try {
    DecodeEveryBand(source, header, settings, output_key, output_bpp, ring);
  } catch (const std::exception& e) {
    ring.Finish(std::string("the bands could not be decoded: ") + e.what());
  }
}

// Joins the decoding thread however the encoder leaves.
class DecodeThread {
 public:
  DecodeThread(BandRing& ring, std::thread thread) : ring_(ring), thread_(std::move(thread)) {}
  ~DecodeThread() {
    ring_.Cancel();
    if (thread_.joinable()) thread_.join();
  }

 private:
  BandRing& ring_;
  std::thread thread_;
};

// Whether a band is of the kind the markers were found for.
bool Matches(const Bitmap& band, bool grey) {
  if (grey) return band.Bpp() == 8 && FreeImage_GetColorType(band.get()) == FIC_MINISBLACK;
  return band.Bpp() == 24 && FreeImage_GetImageType(band.get()) == FIT_BITMAP;
}

bool WriteBand(JpegBandWriter& writer, const Bitmap& band, std::vector<const uint8_t*>& rows) {
  const unsigned height = band.Height();
  rows.resize(height);
  for (unsigned y = 0; y < height; ++y)
    rows[y] = FreeImage_GetScanLine(band.get(), static_cast<int>(height - 1 - y));
  return writer.WriteRows(rows.data(), height);
}

}  // namespace

namespace {

BandConversion Plan(const Settings& settings, const RunState& run, FileJob& file, BandPlan& plan) {
  if (run.OutputFif != FIF_JPEG || run.OutputExtension != "jpg") return BandConversion::kNotTaken;
  const PsdFile opened(file.inputPath);
  if (!opened.ok()) return BandConversion::kNotTaken;
  const PsdFileSource source = opened.source();
  // The header alone decides most documents this path does not take, before
  // the whole file is read.
  const std::optional<PsdHeader> read = ReadPsdHeader(source);
  if (!read || !StreamsBandByBand(*read, settings, run.OutputExtension))
    return BandConversion::kNotTaken;
  const PsdHeader& header = *read;

  file.loadedBpp = 0;
  file.outputBpp = run.OutputBpp;
  file.resultWidth = file.resultHeight = 0;
  file.outputPath.clear();
  file.note.clear();
  file.failure = PixelBudget::Of(settings).Refusal(BandByBandPeakBytes(header, settings),
                                                   "converting the document", " at its peak");
  if (!file.failure.empty()) return BandConversion::kFailed;
  // The whole image is never decoded, so its decoded size is no limit here.
  const PsdValidation validation = ValidatePsd(source, std::numeric_limits<uint64_t>::max());
  if (!validation.ok) return BandConversion::kNotTaken;  // the whole-image loader says why

  std::string failure;
  const std::optional<PsdResources> resources = ReadPsdResources(source, failure);
  if (!resources || !resources->real_merged_data) return BandConversion::kNotTaken;
  LoadedDocument document;
  if (const std::optional<ColourOutcome> colour = ColourOf(header, *resources, settings)) {
    document.colour = *colour;
  } else {
    return BandConversion::kNotTaken;
  }
  if (resources->dpi_x && resources->dpi_y) {
    document.dots_per_metre_x = DotsPerMetre(*resources->dpi_x);
    document.dots_per_metre_y = DotsPerMetre(*resources->dpi_y);
  }

  const int loaded_bpp = static_cast<int>(DecodedBitsPerPixel(header));
  const int output_bpp =
      run.AutoBpp ? ChooseAutoDepth(run.OutputExtension, loaded_bpp) : run.OutputBpp;
  std::optional<OutputMarkers> markers =
      FindOutputMarkers(source, header, document, settings, run, output_bpp);
  if (!markers) return BandConversion::kNotTaken;

  plan.input_path = file.inputPath;
  plan.header = header;
  plan.output_bpp = output_bpp;
  plan.format = {};
  plan.format.width = header.width;
  plan.format.height = header.height;
  plan.format.grey = markers->grey;
  plan.format.flags = run.SaveFlags;
  plan.format.markers = std::move(markers->markers);

  file.loadedBpp = loaded_bpp;
  file.outputBpp = output_bpp;
  file.resultWidth = static_cast<int32_t>(header.width);
  file.resultHeight = static_cast<int32_t>(header.height);
  file.note = document.colour.note;
  file.outputPath = BuildOutputPath(settings, run, file);
  return BandConversion::kWritten;
}

BandConversion Write(const BandPlan& plan, const Settings& settings, const std::string& output_key,
                     const std::string& path, std::string& failure) {
  // Opened again: the file in hand is the one decoded, and a document
  // changed since it was planned is read as it is now, with every check.
  const PsdFile opened(plan.input_path);
  if (!opened.ok()) return BandConversion::kNotTaken;
  const PsdFileSource source = opened.source();
  const PsdHeader& header = plan.header;
  BandRing ring;
  // A document of no more bands than the ring holds is decoded here, before
  // it is encoded: a thread of its own would cost more than such a small
  // document takes, and a run of many small files pays it once per file.
  std::thread thread;
  const uint32_t band_rows = BandRows(header);
  if ((uint64_t{header.height} + band_rows - 1) / band_rows <= kBandRingSlots) {
    DecodeBands(source, header, settings, output_key, plan.output_bpp, ring);
  } else {
    thread = std::thread(DecodeBands, std::cref(source), std::cref(header), std::cref(settings),
                         std::cref(output_key), plan.output_bpp, std::ref(ring));
  }
  const DecodeThread decoding(ring, std::move(thread));
  std::optional<Bitmap> band = ring.Pop();
  if (!band) return BandConversion::kNotTaken;

  FileReplacement output(path, ReplaceWay::kNewFile);
  auto write_failure = [&] {
    failure = std::string("cannot write the output file: ") + std::strerror(output.error());
    return BandConversion::kFailed;
  };
  if (!output.ok()) return write_failure();
  JpegBandWriter writer;
  const JpegSink sink = [&output](std::string_view bytes) { return output.Write(bytes); };
  if (!writer.Start(plan.format, sink))
    return output.ok() ? BandConversion::kNotTaken : write_failure();
  std::vector<const uint8_t*> rows;
  uint64_t written = 0;
  while (band) {
    if (band->Width() != header.width || !Matches(*band, plan.format.grey))
      return BandConversion::kNotTaken;
    if (!WriteBand(writer, *band, rows))
      return output.ok() ? BandConversion::kNotTaken : write_failure();
    written += band->Height();
    band = ring.Pop();
  }
  // A decoding failure part way: the whole-image loader reads the document
  // again and says what is wrong with it.
  if (written != header.height || !ring.failure().empty()) return BandConversion::kNotTaken;
  if (!writer.Finish()) return output.ok() ? BandConversion::kNotTaken : write_failure();
  if (!output.Commit()) return write_failure();
  return BandConversion::kWritten;
}

}  // namespace

// Allocation failures (a thread that cannot be started, a buffer under an
// address-space limit) leave the file to the whole-image pipeline, which
// refuses or converts it with its own checks.
BandConversion PlanBandByBand(const Settings& settings, const RunState& run, FileJob& file,
                              BandPlan& plan) {
  try {
    return Plan(settings, run, file, plan);
  } catch (const std::exception&) {
    return BandConversion::kNotTaken;
  }
}

BandConversion WriteBandByBand(const BandPlan& plan, const Settings& settings,
                               const std::string& output_key, const std::string& path,
                               std::string& failure) {
  try {
    return Write(plan, settings, output_key, path, failure);
  } catch (const std::exception&) {
    return BandConversion::kNotTaken;
  }
}

BandConversion ConvertBandByBand(const Settings& settings, const RunState& run, FileJob& file) {
  BandPlan plan;
  const BandConversion planned = PlanBandByBand(settings, run, file, plan);
  if (planned != BandConversion::kWritten) return planned;
  return WriteBandByBand(plan, settings, run.OutputExtension, file.outputPath, file.failure);
}

}  // namespace pictavo
