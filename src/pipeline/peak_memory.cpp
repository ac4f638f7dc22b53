#include "pipeline/peak_memory.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "pipeline/colour_management.h"
#include "pipeline/geometry.h"
#include "pipeline/normalise.h"
#include "pipeline/streaming/band_eligibility.h"

namespace pictavo {
namespace {

// The image in hand between two steps, as the pipeline's bitmaps are:
// `deep` for FreeImage's 16-bit and floating-point types, whose bits count
// every channel (grey 16 or 32, colour 48 to 128).
struct Image {
  uint64_t width = 0;
  uint64_t height = 0;
  unsigned bits = 0;
  bool deep = false;
  bool grey = false;

  uint64_t Bytes(unsigned at_bits) const { return BitmapBytes(width, height, at_bits); }
  uint64_t Bytes() const { return Bytes(bits); }
};

// Keeps the most held at once while the steps replace the image in hand.
class Ledger {
 public:
  explicit Ledger(uint64_t resident) : resident_(resident), peak_(resident) {}

  // A step that holds `beside` bytes while the image in hand stays, and then
  // leaves `image` in its place.
  void Step(uint64_t beside, const Image& image) {
    peak_ = std::max(peak_, resident_ + in_hand_ + beside);
    in_hand_ = image.Bytes();
  }
  uint64_t in_hand() const { return in_hand_; }
  uint64_t peak() const { return peak_; }

 private:
  uint64_t resident_;
  uint64_t in_hand_ = 0;
  uint64_t peak_;
};

Image WithBits(Image image, unsigned bits, bool deep = false) {
  image.bits = bits;
  image.deep = deep;
  return image;
}

// To24Bits: standard bitmaps directly, 16-bit colour directly, deep grey
// through an 8-bit copy, floating-point colour through tone mapping (which
// works on a 96-bit copy).
void Widen(Ledger& ledger, Image& image) {
  const Image wide = WithBits(image, 24);
  if (image.deep && image.grey) {
    const Image eight = WithBits(image, 8);
    ledger.Step(eight.Bytes(), eight);
    ledger.Step(wide.Bytes(), wide);
  } else if (image.deep && image.bits > 64) {
    ledger.Step(image.Bytes(96) + wide.Bytes(), wide);
  } else {
    ledger.Step(wide.Bytes(), wide);
  }
  image = wide;
}

// Loading: the decoded bitmap, the copy a colour conversion writes, and the
// 8-bit copy of a deep document.
Image Load(Ledger& ledger, const PsdHeader& h, const Settings& settings) {
  const auto mode = static_cast<PsdColourMode>(h.mode);
  const auto management = static_cast<ColourManagement>(settings.ColourManagement);
  Image image{h.width, h.height, DecodedBitsPerPixel(h), h.depth >= 16, false};
  const bool ink =
      mode == PsdColourMode::kCmyk || (mode == PsdColourMode::kMultichannel && h.channels >= 3);
  image.grey = mode == PsdColourMode::kBitmap || mode == PsdColourMode::kGreyscale ||
               mode == PsdColourMode::kDuotone ||
               (mode == PsdColourMode::kMultichannel && h.channels < 3);
  const unsigned channel_bits = h.depth == 1 ? 1 : h.depth;

  // FreeImage's RLE reader keeps a table of every row's length.
  const uint64_t row_table = uint64_t{h.channels} * h.height * 2;
  unsigned converted_bits = 0;  // of the copy a colour conversion writes, if any
  if (ink) {
    // Inks become RGB, through Little CMS or by FreeImage, which keeps a
    // fifth channel as alpha.
    converted_bits = (h.channels > 4 ? 4 : 3) * channel_bits;
  } else if (mode == PsdColourMode::kLab) {
    if (management != ColourManagement::kOff) converted_bits = image.bits;
  } else if (management == ColourManagement::kSrgb && h.depth != 32 &&
             mode != PsdColourMode::kBitmap && mode != PsdColourMode::kIndexed) {
    converted_bits = image.bits;  // a profile other than sRGB is converted in place of it
  }
  const uint64_t decoded = image.Bytes();
  if (converted_bits != 0) image = WithBits(image, converted_bits, image.deep);
  ledger.Step(decoded + row_table + (converted_bits != 0 ? image.Bytes() : 0), image);

  if (image.deep && static_cast<DeepImages>(settings.DeepImages) == DeepImages::kDocument) {
    const Image eight = WithBits(image, image.bits / (h.depth / 8));
    ledger.Step(eight.Bytes(), eight);
    image = eight;
  }
  return image;
}

void Rotate(Ledger& ledger, Image& image, const Settings& settings) {
  const int angle = settings.TransformImageRotation;
  if (!settings.DoImageRotation || angle < 1 || angle > 359) return;
  if (image.bits <= 16 || image.bits > 32) Widen(ledger, image);
  const RotationCost cost = RotationStepCost(image.width, image.height, image.bits, settings);
  image.width = cost.width;
  image.height = cost.height;
  ledger.Step(cost.beside_bytes, image);
}

void Resize(Ledger& ledger, Image& image, const Settings& settings) {
  if (image.width > 0x7FFFFFFF || image.height > 0x7FFFFFFF) return;
  const std::optional<ResizedSize> size =
      ResizeOf(settings, static_cast<int>(image.width), static_cast<int>(image.height));
  if (!size) return;
  // Pictures below 8 bits (and palettes) are rescaled as 24-bit ones.
  const unsigned bits = image.bits < 8 || (image.bits == 8 && !image.grey) ? 24 : image.bits;
  const uint64_t widened = bits != image.bits ? image.Bytes(bits) : 0;
  const uint64_t w = image.width, h = image.height;
  const uint64_t to_w = static_cast<uint64_t>(size->width);
  const uint64_t to_h = static_cast<uint64_t>(size->height);
  // FreeImage filters in the cheaper order through an intermediate image.
  const uint64_t between =
      to_w * h <= to_h * w ? BitmapBytes(to_w, h, bits) : BitmapBytes(w, to_h, bits);
  // The filter weights of one direction: a window of doubles per target pixel.
  auto weights = [](uint64_t from, uint64_t to) {
    const uint64_t window = 2 * ((3 * from + to - 1) / to) + 7;
    return to * window * sizeof(double);
  };
  image = Image{to_w, to_h, bits, image.deep, image.grey};
  ledger.Step(widened + between + image.Bytes() + std::max(weights(w, to_w), weights(h, to_h)),
              image);
}

// The steps between resizing and the frame, each as the pipeline takes it.
void Adjust(Ledger& ledger, Image& image, const Settings& settings) {
  if (image.deep && image.grey) {  // NormaliseGrey (deep images left as loaded)
    const Image eight = WithBits(image, 8);
    ledger.Step(eight.Bytes(), eight);
    image = eight;
  }
  if (image.bits > 32) {  // ToneMapDeepColour: through a 96-bit copy to 24 bits
    const Image mapped = WithBits(image, 24);
    ledger.Step(image.Bytes(96) + mapped.Bytes(), mapped);
    image = mapped;
  }
  if (settings.DoImageColorCorrection && image.bits < 8) Widen(ledger, image);
  if (settings.DoImageGreyscale) {
    Image grey = WithBits(image, 8);
    grey.grey = true;
    ledger.Step(grey.Bytes(), grey);
    image = grey;
  }
  if (settings.DoImageThreshold) {
    if (image.bits < 4) Widen(ledger, image);
    const Image bilevel = WithBits(image, 1);
    ledger.Step(image.Bytes(8) + bilevel.Bytes(), bilevel);
    image = bilevel;
  }
  if (settings.DoImageDither) {
    if (image.bits < 4) Widen(ledger, image);
    const Image bilevel = WithBits(image, 1);
    ledger.Step(2 * image.Bytes(8) + bilevel.Bytes(), bilevel);
    image = bilevel;
  }
}

void Frame(Ledger& ledger, Image& image, const Settings& settings) {
  if (settings.DoFrame == 0) return;
  if (image.bits != 24) Widen(ledger, image);
  const bool borders = settings.SolidLeft > 0 || settings.SolidRight > 0 || settings.SolidTop > 0 ||
                       settings.SolidBottom > 0;
  if (settings.DoFrame != 1 || !borders || settings.SolidOpacity <= 0) return;
  // The drawn layer (and its faded copy), the layer as a bitmap, the composite.
  const uint64_t layer = image.Bytes(32);
  const uint64_t faded = settings.SolidOpacity < 255 ? layer : 0;
  ledger.Step(std::max(layer + faded, layer + layer + image.Bytes()), image);
}

void Watermark(Ledger& ledger, Image& image, const Settings& settings, const HeldLayer& picture) {
  if (settings.DoWatermark == 0) return;
  if (image.bits != 24) Widen(ledger, image);
  // The layer cropped to the image (text is checked when it is drawn), the
  // transparent canvas it is pasted on, the composite.
  const uint64_t canvas = image.Bytes(32);
  if (settings.DoWatermark == 2) {
    const uint64_t held = BitmapBytes(picture.width, picture.height, 32);
    const uint64_t fitted = BitmapBytes(std::min(picture.width, image.width),
                                        std::min(picture.height, image.height), 32);
    ledger.Step(std::max(held + fitted, fitted + canvas + image.Bytes()), image);
  } else {
    ledger.Step(canvas + canvas + image.Bytes(), image);
  }
}

// The output depth, then the encoder's output, counted as large as the image.
void Save(Ledger& ledger, Image& image) {
  const Image output = WithBits(image, 24);
  ledger.Step(output.Bytes(), output);
  ledger.Step(ledger.in_hand(), output);
}

}  // namespace

RotationCost RotationStepCost(uint64_t width, uint64_t height, unsigned bits,
                              const Settings& settings) {
  const int angle = settings.TransformImageRotation;
  if (!settings.DoImageRotation || angle < 1 || angle > 359) return {width, height, 0};
  switch (settings.ImageRotationType) {
    case 0:
      return GrowingRotationCost(width, height, bits, angle);
    case 1: {
      // The result, one channel, its turned copy, its spline coefficients.
      const uint64_t doubles = width * height * sizeof(double);
      return {width, height,
              BitmapBytes(width, height, bits) + 2 * BitmapBytes(width, height, 8) + doubles};
    }
    default:
      return {width, height, 0};
  }
}

uint64_t EstimatePeakBytes(const PsdHeader& header, const Settings& settings,
                           const HeldLayer& picture) {
  if (StreamsBandByBand(header, settings, settings.OutputFormat))
    return BandByBandPeakBytes(header, settings);
  return EstimateWholeImagePeakBytes(header, settings, picture);
}

uint64_t EstimateWholeImagePeakBytes(const PsdHeader& header, const Settings& settings,
                                     const HeldLayer& picture) {
  const bool held = settings.DoWatermark == 2;
  Ledger ledger(held ? BitmapBytes(picture.width, picture.height, 32) : 0);
  Image image = Load(ledger, header, settings);
  Rotate(ledger, image, settings);
  Resize(ledger, image, settings);
  Adjust(ledger, image, settings);
  Frame(ledger, image, settings);
  Watermark(ledger, image, settings, picture);
  Save(ledger, image);
  return ledger.peak();
}

}  // namespace pictavo
