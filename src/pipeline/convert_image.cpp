#include "pipeline/convert_image.h"

#include "decor/frame.h"
#include "decor/watermark.h"
#include "formats/pixel_budget.h"
#include "formats/psd_validator.h"
#include "pipeline/colour.h"
#include "pipeline/geometry.h"
#include "pipeline/load.h"
#include "pipeline/normalise.h"
#include "pipeline/output_depth.h"
#include "pipeline/peak_memory.h"
#include "pipeline/save.h"
#include "pipeline/streaming/band_conversion.h"
#include "settings/file_macros.h"

namespace pictavo {
namespace {

// Notes which step lost the image, the first time one does; later steps pass
// the missing image on and the save refuses it.
void NoteLoss(const Bitmap& image, const char* what, std::string& failure) {
  if (!image && failure.empty()) failure = what;
}

HeldLayer HeldPictureOf(const DecorResources& decor) {
  if (!decor.picture || !*decor.picture) return {};
  return {decor.picture->Width(), decor.picture->Height()};
}

// Why the whole conversion of the document would not fit the memory budget,
// from its header, before anything of its size is allocated; empty when it
// fits or the header cannot be read (loading then says why).
std::string PeakRefusal(const Settings& settings, const DecorResources& decor,
                        const std::string& path) {
  const std::optional<PsdHeader> header = ReadPsdHeaderOfFile(path);
  if (!header) return {};
  const uint64_t peak = EstimateWholeImagePeakBytes(*header, settings, HeldPictureOf(decor));
  return PixelBudget::Of(settings).Refusal(peak, "converting the document", " at its peak");
}

}  // namespace

Bitmap RenderImage(const Settings& settings, const RunState& run, const DecorResources& decor,
                   FileJob& file) {
  file.loadedBpp = 0;
  file.outputBpp = run.OutputBpp;
  file.resultWidth = 0;
  file.resultHeight = 0;
  file.outputPath.clear();
  file.failure.clear();
  file.note.clear();

  file.failure = PeakRefusal(settings, decor, file.inputPath);
  if (!file.failure.empty()) return Bitmap();
  LoadedDocument document = LoadDocument(settings, file.inputPath, file.failure);
  file.note = document.colour.note;
  Bitmap image = std::move(document.image);
  file.loadedBpp = static_cast<int32_t>(document.loaded_bpp);
  if (image.Width() == 0 || image.Height() == 0) return Bitmap();

  // Checked again on the bitmap in hand, whatever the header said.
  if (file.failure.empty())
    file.failure =
        PixelBudget::Of(settings).Refusal(RotationBytes(image, settings), "rotating the image");
  image = ApplyRotation(std::move(image), settings);
  NoteLoss(image, "the image could not be rotated", file.failure);
  const std::optional<ResizedSize> resized =
      ResizeOf(settings, static_cast<int>(image.Width()), static_cast<int>(image.Height()));
  if (file.failure.empty() && resized)
    file.failure =
        PixelBudget::Of(settings).Refusal(ResizedBytes(*resized, image.Bpp()), "the resized image");
  image = ApplyResize(std::move(image), settings);
  NoteLoss(image, "the image could not be resized", file.failure);

  // The size after resizing and this file's depth, before any later step:
  // the frame, the watermark text and the output name all read them.
  const int width = static_cast<int>(image.Width());
  const int height = static_cast<int>(image.Height());
  file.resultWidth = width;
  file.resultHeight = height;
  if (run.AutoBpp) file.outputBpp = ChooseAutoDepth(run.OutputExtension, file.loadedBpp);

  // Deep images read as the document holds them are 8-bit since loading;
  // these two act only when they are to be tone-mapped.
  image = NormaliseGrey(std::move(image));
  NoteLoss(image, "the greyscale image could not be scaled to 8 bits", file.failure);
  image = ToneMapDeepColour(std::move(image));
  NoteLoss(image, "the image could not be tone-mapped to 8 bits per channel", file.failure);

  image = ApplyFlip(std::move(image), settings);
  image = ApplyColorAdjustment(std::move(image), settings);
  NoteLoss(image, "the colours could not be adjusted", file.failure);
  image = ApplyGreyscale(std::move(image), settings);
  NoteLoss(image, "the image could not be made greyscale", file.failure);
  image = ApplyThreshold(std::move(image), settings);
  NoteLoss(image, "the threshold could not be applied", file.failure);
  image = ApplyDither(std::move(image), settings);
  NoteLoss(image, "the image could not be dithered", file.failure);
  image = ApplyFrame(std::move(image), settings, width, height);
  NoteLoss(image, "the frame could not be drawn", file.failure);
  std::string watermark_failure;
  image = ApplyWatermark(std::move(image), settings, run, file, decor, width, height,
                         watermark_failure);
  if (file.failure.empty()) file.failure = watermark_failure;
  NoteLoss(image, "the watermark could not be drawn", file.failure);
  image = ConvertToOutputDepth(std::move(image), run.OutputExtension, file.outputBpp);
  NoteLoss(image, "the image could not be converted to the output depth", file.failure);
  MarkOutput(image, document);

  file.outputPath = BuildOutputPath(settings, run, file);
  return image;
}

bool Conversion::Render(const Settings& settings, const RunState& run, const DecorResources& decor,
                        FileJob& file) {
  settings_ = &settings;
  run_ = &run;
  decor_ = &decor;
  image_ = Bitmap();
  switch (PlanBandByBand(settings, run, file, plan_)) {
    case BandConversion::kWritten:
      banded_ = true;
      file_ = file;
      return true;
    case BandConversion::kFailed:
      return false;
    case BandConversion::kNotTaken:
      break;
  }
  banded_ = false;
  image_ = RenderImage(settings, run, decor, file);
  if (file.outputPath.empty()) return false;  // nothing was loaded
  if (!image_) {
    if (file.failure.empty()) file.failure = "no image to save";
    return false;
  }
  return true;
}

bool Conversion::Write(const std::string& path, Placement placement, std::string& failure) {
  if (banded_) {
    banded_ = false;
    switch (WriteBandByBand(plan_, *settings_, run_->OutputExtension, path, failure)) {
      case BandConversion::kWritten:
        return true;
      case BandConversion::kFailed:
        return false;
      case BandConversion::kNotTaken:
        // Unreadable part way: the whole image is loaded, and refused with
        // the loader's reason.
        image_ = RenderImage(*settings_, *run_, *decor_, file_);
        if (!image_) {
          failure = file_.failure.empty() ? "no image to save" : file_.failure;
          return false;
        }
        break;
    }
  }
  const Bitmap image = std::move(image_);
  return placement == Placement::kReplace
             ? SaveImage(image, run_->OutputFif, run_->SaveFlags, path, failure)
             : WriteImageFile(image, run_->OutputFif, run_->SaveFlags, path, failure);
}

bool ConvertImage(const Settings& settings, const RunState& run, const DecorResources& decor,
                  FileJob& file) {
  Conversion conversion;
  if (!conversion.Render(settings, run, decor, file)) return false;
  return conversion.Write(file.outputPath, Conversion::Placement::kReplace, file.failure);
}

}  // namespace pictavo
