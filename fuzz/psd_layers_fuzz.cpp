// The layer section reader and the compositor on arbitrary buffers, and
// their promises: a refusal always has a reason, every channel lies inside
// the buffer, decoding never writes past the caller's buffer, raw channels
// the reader accepted decode, and a rendered image has the document's size
// and the representation its mode and depth call for.

#include <FreeImage.h>

#include "formats/psd_layers.h"
#include "fuzz_target.h"
#include "pipeline/layer_composite.h"

namespace pictavo::fuzz {

namespace {

// Small enough that a render finishes quickly, large enough for every
// document a fuzzer input of a few kilobytes can describe.
constexpr uint64_t kBudget = 64ull << 20;
// The channels the target decodes itself: a few, none large.
constexpr uint64_t kDecodeLimit = 1ull << 20;
constexpr int kDecodeCount = 32;

// Decoding into a buffer with a guard band: the decoder must keep to its
// span, and raw channels the reader checked must decode.
void CheckChannels(const PsdSource& source, const PsdLayers& section, size_t size) {
  int decoded = 0;
  for (const PsdLayer& layer : section.layers) {
    FUZZ_CHECK(layer.channels.size() <= 56);
    FUZZ_CHECK(layer.rect.Width() <= 300000 && layer.rect.Height() <= 300000);
    for (const PsdChannel& c : layer.channels) {
      FUZZ_CHECK(c.offset <= size && c.length <= size - c.offset);
      FUZZ_CHECK(c.compression <= 3);
      const uint64_t bytes = PsdChannelBytes(c, section.header.depth);
      if (bytes > kDecodeLimit || decoded++ >= kDecodeCount) continue;
      std::vector<uint8_t> buffer(bytes + 16, 0xA5);
      const std::string why =
          DecodePsdChannel(source, section, c, std::span<uint8_t>(buffer.data(), bytes));
      for (size_t i = bytes; i < buffer.size(); ++i) FUZZ_CHECK(buffer[i] == 0xA5);
      if (c.compression == 0 && c.length >= 2) FUZZ_CHECK(why.empty());
    }
  }
}

void CheckImage(const Bitmap& image, const PsdHeader& h) {
  FUZZ_CHECK(image.Width() == h.width && image.Height() == h.height);
  const FREE_IMAGE_TYPE type = FreeImage_GetImageType(image.get());
  const bool deep = h.depth == 16;
  switch (static_cast<PsdColourMode>(h.mode)) {
    case PsdColourMode::kGreyscale:
      FUZZ_CHECK(deep ? type == FIT_UINT16 : (type == FIT_BITMAP && image.Bpp() == 8));
      break;
    case PsdColourMode::kRgb:
    case PsdColourMode::kCmyk:
      FUZZ_CHECK(deep ? type == FIT_RGBA16 : (type == FIT_BITMAP && image.Bpp() == 32));
      break;
    default:
      FUZZ_CHECK(!"a mode the compositor refuses was rendered");
  }
}

}  // namespace

int FuzzPsdLayers(const uint8_t* data, size_t size) {
  const PsdMemorySource source(std::span<const uint8_t>(data, size));
  const PsdLayers section = ReadPsdLayers(source);
  FUZZ_CHECK(section.ok == section.reason.empty());
  FUZZ_CHECK(section.ok || section.layers.empty());
  if (section.ok) CheckChannels(source, section, size);

  std::string failure;
  const Bitmap image = RenderFromLayers(source, kBudget, failure);
  FUZZ_CHECK(static_cast<bool>(image) == failure.empty());
  if (image) {
    FUZZ_CHECK(section.ok && !section.layers.empty());
    CheckImage(image, section.header);
  }
  return 0;
}

}  // namespace pictavo::fuzz

PICTAVO_FUZZ_ENTRY(pictavo::fuzz::FuzzPsdLayers)
