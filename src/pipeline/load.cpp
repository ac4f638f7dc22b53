#include "pipeline/load.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>

#include "formats/format_settings.h"
#include "formats/psd_resources.h"
#include "formats/psd_validator.h"
#include "pipeline/layer_composite.h"
#include "pipeline/normalise.h"
#include "pipeline/source_io.h"

namespace pictavo {
namespace {

// Opens the document once for everything that reads it: without blocking,
// so that a FIFO put in its place fails at once instead of waiting for a
// writer (PsdFile then refuses whatever is not a regular file). -1 and the
// reason when it cannot be opened; FreeImage would say only "no".
int OpenDocument(const std::string& path, std::string& failure) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) failure = std::string("cannot open the file: ") + std::strerror(errno);
  return fd;
}

unsigned DotsPerMetre(double dpi) {
  return static_cast<unsigned>(std::lround(dpi / 0.0254));
}

// FreeImage fills an indexed document's palette only when the document also
// has a colour-count resource, and leaves grey in it otherwise; the colour
// table itself is what counts.
void ApplyPalette(FIBITMAP* dib, const std::vector<uint8_t>& table) {
  RGBQUAD* palette = FreeImage_GetPalette(dib);
  if (!palette || table.size() != 768 || FreeImage_GetBPP(dib) != 8) return;
  for (int i = 0; i < 256; ++i) {
    palette[i].rgbRed = table[i];
    palette[i].rgbGreen = table[256 + i];
    palette[i].rgbBlue = table[512 + i];
  }
}

// The four characters of an ICC profile's colour space ("RGB ", "GRAY").
std::string ProfileSpace(const std::vector<uint8_t>& profile) {
  if (profile.size() < 20) return {};
  return std::string(profile.begin() + 16, profile.begin() + 20);
}

}  // namespace

int DocumentLoadFlags(const Settings& settings) {
  // Every output of this build is an RGB JPEG. Loaded with PSD_CMYK or
  // PSD_LAB, FreeImage hands over the raw inks or Lab values; only the
  // colour management below asks for them, to convert them itself. The
  // colour model choice stays in the settings.
  return InputLoadFlags("psd", settings) & ~(PSD_CMYK | PSD_LAB);
}

LoadedDocument LoadDocument(const Settings& settings, const std::string& path,
                            std::string& failure) {
  LoadedDocument document;
  const int fd = OpenDocument(path, failure);
  if (fd < 0) return document;
  // The validator, the resources, the layers and FreeImage all read this
  // descriptor: the file checked is the file decoded, even should the path
  // be given to another file meanwhile.
  const PsdFile file(fd);
  if (!file.ok()) {
    failure = file.error();
    return document;
  }
  const PsdFileSource source = file.source();

  // FreeImage trusts the sizes a document declares; the validator reads the
  // structure first and refuses what FreeImage would mishandle, and documents
  // whose pixels would exceed the memory budget.
  const PsdValidation validation = ValidatePsd(source, PixelBudgetBytes(settings));
  if (!validation.ok) {
    failure = validation.reason;
    return document;
  }
  const std::optional<PsdResources> resources = ReadPsdResources(source, failure);
  if (!resources) return document;

  const auto mode = static_cast<PsdColourMode>(validation.header.mode);
  const auto management = static_cast<ColourManagement>(settings.ColourManagement);
  Bitmap image;
  if (resources->real_merged_data) {
    const int flags = DocumentLoadFlags(settings) | ManagedLoadFlags(mode, management);
    image.Reset(LoadFromSource(FIF_PSD, source, flags));
    if (!image) {
      failure = "FreeImage could not read the file as a Photoshop document";
      return document;
    }
  } else {
    // A document saved without its composite holds a placeholder there.
    image = RenderFromLayers(source, PixelBudgetBytes(settings), failure);
    if (!image) return document;
  }
  if (image.Width() == 0 || image.Height() == 0) {
    failure = "the document has no pixels";
    return document;
  }
  if (mode == PsdColourMode::kIndexed) ApplyPalette(image.get(), resources->palette);
  if (resources->dpi_x && resources->dpi_y) {
    document.dots_per_metre_x = DotsPerMetre(*resources->dpi_x);
    document.dots_per_metre_y = DotsPerMetre(*resources->dpi_y);
  }

  const std::vector<uint8_t>& embedded = resources->icc_profile;
  image = ManageColour(std::move(image), mode, embedded, management, document.colour);
  if (!image) {
    failure = "the document's colours could not be converted";
    return document;
  }
  document.loaded_bpp = image.Bpp();
  if (static_cast<DeepImages>(settings.DeepImages) == DeepImages::kDocument) {
    image = ConvertLinearToSrgb(std::move(image), embedded, management, document.colour);
    image = ScaleDeepExactly(std::move(image));
    if (!image) failure = "the image could not be brought to 8 bits per channel";
  }
  document.image = std::move(image);
  return document;
}

void MarkOutput(Bitmap& image, const LoadedDocument& document) {
  if (!image) return;
  FIBITMAP* dib = image.get();
  if (document.dots_per_metre_x > 0 && document.dots_per_metre_y > 0) {
    FreeImage_SetDotsPerMeterX(dib, document.dots_per_metre_x);
    FreeImage_SetDotsPerMeterY(dib, document.dots_per_metre_y);
  }
  // Conversions on the way may have copied the document's own profile, which
  // no longer describes the pixels when they were converted.
  FreeImage_DestroyICCProfile(dib);
  const std::vector<uint8_t>& profile = document.colour.profile;
  const std::string space = ProfileSpace(profile);
  const FREE_IMAGE_COLOR_TYPE type = FreeImage_GetColorType(dib);
  const bool grey = type == FIC_MINISBLACK || type == FIC_MINISWHITE;
  if ((space == "RGB " && !grey) || (space == "GRAY" && grey)) {
    FreeImage_CreateICCProfile(dib, const_cast<uint8_t*>(profile.data()),
                               static_cast<long>(profile.size()));
  }
}

}  // namespace pictavo
