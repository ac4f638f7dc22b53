/*
 * Finds the marker segments the whole-image pipeline's JPEG would carry, without decoding any
 * pixels. FindOutputMarkers loads only the document's data, puts it on a one-pixel bitmap made by
 * StandInOf, and runs that bitmap through the same deep-image scaling and row steps. It then saves
 * the result as JPEG into memory and passes the bytes to LeadingMarkers, which copies out the APPn
 * and comment segments. The grey flag of the result follows the kind of bitmap the steps leave.
 */
#include "pipeline/streaming/output_markers.h"

#include <memory>

#include "pipeline/colour_management.h"
#include "pipeline/normalise.h"
#include "pipeline/source_io.h"
#include "pipeline/streaming/band_steps.h"

namespace pictavo {
namespace {

// Closes the memory stream on every return path of FindOutputMarkers. The bytes from
// FreeImage_AcquireMemory point into that stream, so LeadingMarkers copies each segment into its
// own vector before the stream closes.
struct MemoryCloser {
  void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};

// Gives `to` what the document's loading gives the decoded bitmap beside
// its pixels.
void CopyDocumentData(FIBITMAP* from, FIBITMAP* to) {
  // FreeImage_CloneMetadata takes the destination first.
  FreeImage_CloneMetadata(to, from);
  FreeImage_SetThumbnail(to, FreeImage_GetThumbnail(from));
  const FIICCPROFILE* profile = FreeImage_GetICCProfile(from);
  // A profile is copied only when it has bytes, and its flags go with it so the kind of profile is
  // kept.
  if (profile && profile->data && profile->size > 0) {
    FIICCPROFILE* copy = FreeImage_CreateICCProfile(to, profile->data, profile->size);
    if (copy) copy->flags = profile->flags;
  }
  // The resolution is what the JFIF header's density is written from.
  FreeImage_SetDotsPerMeterX(to, FreeImage_GetDotsPerMeterX(from));
  FreeImage_SetDotsPerMeterY(to, FreeImage_GetDotsPerMeterY(from));
}

}  // namespace

// Any depth other than 16 takes the 8-bit kinds. For example, an RGB document of depth 8 with 4
// channels gives a 32-bit bitmap, and the same document at depth 16 gives FIT_RGBA16.
Bitmap StandInOf(const PsdHeader& header) {
  const bool grey = header.mode == static_cast<uint16_t>(PsdColourMode::kGreyscale);
  const bool alpha = header.channels >= 4;
  if (header.depth == 16) {
    if (grey) return Bitmap(FreeImage_AllocateT(FIT_UINT16, 1, 1, 16));
    return Bitmap(alpha ? FreeImage_AllocateT(FIT_RGBA16, 1, 1, 64)
                        : FreeImage_AllocateT(FIT_RGB16, 1, 1, 48));
  }
  Bitmap image(FreeImage_Allocate(1, 1, grey ? 8 : alpha ? 32 : 24));
  // A full grey ramp makes FreeImage see the bitmap as grey (FIC_MINISBLACK) rather than as a
  // palette image.
  if (image && grey) {
    RGBQUAD* palette = FreeImage_GetPalette(image.get());
    for (int i = 0; i < 256; ++i)
      palette[i].rgbRed = palette[i].rgbGreen = palette[i].rgbBlue = static_cast<BYTE>(i);
  }
  return image;
}

// Each segment is FF, a code byte, and a big-endian length that counts its own two bytes. For
// example, at offset 2 the bytes FF E0 00 10 give 14 data bytes, and the next segment is read at
// offset 20. A JPEG with no such segments gives an empty list, not nothing.
std::optional<std::vector<JpegMarker>> LeadingMarkers(const uint8_t* bytes, size_t size) {
  if (size < 2 || bytes[0] != 0xFF || bytes[1] != 0xD8) return std::nullopt;
  std::vector<JpegMarker> markers;
  size_t at = 2;
  // The length check keeps `at` at or below `size`, so this subtraction cannot wrap.
  while (size - at >= 4 && bytes[at] == 0xFF) {
    const int code = bytes[at + 1];
    if (!((code >= 0xE0 && code <= 0xEF) || code == 0xFE)) break;
    const size_t length = (size_t{bytes[at + 2]} << 8) | bytes[at + 3];
    if (length < 2 || length > size - at - 2) return std::nullopt;
    markers.push_back({code, std::vector<uint8_t>(bytes + at + 4, bytes + at + 2 + length)});
    at += 2 + length;
  }
  return markers;
}

// The load asks for no pixels. A bitmap that still comes back with pixels means the request was
// not honoured, so the function gives nothing rather than holding the whole image.
std::optional<OutputMarkers> FindOutputMarkers(const PsdSource& source, const PsdHeader& header,
                                               const LoadedDocument& document,
                                               const Settings& settings, const RunState& run,
                                               int output_bpp) {
  const auto mode = static_cast<PsdColourMode>(header.mode);
  const auto management = static_cast<ColourManagement>(settings.ColourManagement);
  const int flags =
      DocumentLoadFlags(settings) | ManagedLoadFlags(mode, management) | FIF_LOAD_NOPIXELS;
  const Bitmap described(LoadFromSource(FIF_PSD, source, flags));
  if (!described || FreeImage_HasPixels(described.get())) return std::nullopt;

  Bitmap image = StandInOf(header);
  if (!image) return std::nullopt;
  CopyDocumentData(described.get(), image.get());
  // Colour management leaves the pixels of the documents this path takes
  // as they are, and the profile they end with is the document's outcome.
  if (static_cast<DeepImages>(settings.DeepImages) == DeepImages::kDocument)
    image = ScaleDeepExactly(std::move(image));
  // These are the same steps the bands go through, so whatever they keep or drop of the data is
  // kept or dropped here too.
  image = ApplyRowSteps(std::move(image), settings, run.OutputExtension, output_bpp);
  if (!image) return std::nullopt;
  MarkOutput(image, document);

  OutputMarkers result;
  // Only 8-bit grey and 24-bit standard bitmaps match the rows the band writer takes. Palette,
  // 32-bit and 16-bit kinds give nothing.
  if (image.Bpp() == 8 && FreeImage_GetColorType(image.get()) == FIC_MINISBLACK) {
    result.grey = true;
  } else if (image.Bpp() != 24 || FreeImage_GetImageType(image.get()) != FIT_BITMAP) {
    return std::nullopt;
  }
  const std::unique_ptr<FIMEMORY, MemoryCloser> memory(FreeImage_OpenMemory());
  // The bitmap is saved with the run's own save flags, so the markers are those that save writes.
  if (!memory || !FreeImage_SaveToMemory(FIF_JPEG, image.get(), memory.get(), run.SaveFlags))
    return std::nullopt;
  BYTE* data = nullptr;
  DWORD size = 0;
  if (!FreeImage_AcquireMemory(memory.get(), &data, &size)) return std::nullopt;
  std::optional<std::vector<JpegMarker>> markers = LeadingMarkers(data, size);
  if (!markers) return std::nullopt;
  result.markers = std::move(*markers);
  return result;
}

}  // namespace pictavo
