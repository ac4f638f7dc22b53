#include "pipeline/drago_tone_map.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <type_traits>
#include <vector>

namespace pictavo {
namespace {

// FreeImage's colour matrices (sRGB primaries, D65), and its arithmetic
// order below, so that every value matches its own to the last bit but for
// the interpolated tables.
constexpr float kRgbToXyz[3][3] = {{0.41239083F, 0.35758433F, 0.18048081F},
                                   {0.21263903F, 0.71516865F, 0.072192319F},
                                   {0.019330820F, 0.11919473F, 0.95053220F}};
constexpr float kXyzToRgb[3][3] = {{3.2409699F, -1.5373832F, -0.49861079F},
                                   {-0.96924376F, 1.8759676F, 0.041555084F},
                                   {0.055630036F, -0.20397687F, 1.0569715F}};
constexpr float kEpsilon = 1e-06F;
constexpr float kContrast = 2.3e-5F;  // Tumblin's constant in the log average
constexpr float kBias = 0.85F;
constexpr float kLog05 = -0.693147F;

struct Rgb {
  float r, g, b;
};

// Every 16-bit level as FreeImage_ConvertToRGBF scales it (level / 65535),
// so that a pixel costs three lookups instead of three divisions.
const std::array<float, 65536>& SixteenBitLevels() {
  static const std::array<float, 65536> levels = [] {
    std::array<float, 65536> table{};
    for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<float>(i) / 65535.0F;
    return table;
  }();
  return levels;
}

// One pixel's colour as FreeImage_ConvertToRGBF reads it.
template <typename Pixel>
Rgb ReadPixel(const Pixel& p) {
  if constexpr (std::is_same_v<Pixel, FIRGB16> || std::is_same_v<Pixel, FIRGBA16>) {
    const std::array<float, 65536>& levels = SixteenBitLevels();
    return {levels[p.red], levels[p.green], levels[p.blue]};
  } else if constexpr (std::is_same_v<Pixel, FIRGBAF>) {
    // With alpha, the colour is clamped to [0, 1].
    return {std::clamp(p.red, 0.0F, 1.0F), std::clamp(p.green, 0.0F, 1.0F),
            std::clamp(p.blue, 0.0F, 1.0F)};
  } else {
    return {p.red, p.green, p.blue};
  }
}

struct Yxy {
  float Y, x, y;
};

struct Xyz {
  float x[3];
  float Sum() const { return x[0] + x[1] + x[2]; }
};

Xyz ToXyz(const Rgb& c) {
  Xyz xyz;
  for (int i = 0; i < 3; ++i) {
    xyz.x[i] = 0;
    xyz.x[i] += kRgbToXyz[i][0] * c.r;
    xyz.x[i] += kRgbToXyz[i][1] * c.g;
    xyz.x[i] += kRgbToXyz[i][2] * c.b;
  }
  return xyz;
}

Yxy ToYxy(const Rgb& c) {
  const Xyz xyz = ToXyz(c);
  const float w = xyz.Sum();
  if (!(w > 0)) return {0, 0, 0};
  return {xyz.x[1], xyz.x[0] / w, xyz.x[1] / w};
}

// The Y of ToYxy, without its divisions.
float Luminance(const Rgb& c) {
  const Xyz xyz = ToXyz(c);
  return xyz.Sum() > 0 ? xyz.x[1] : 0;
}

uint8_t ToByte(float v) {
  if (v > 1) v = 1;
  if (std::isnan(v)) return 0;
  // As FreeImage converts: through an int, so that a slightly negative value
  // gives what its cast gives.
  return static_cast<uint8_t>(static_cast<int>(255.0F * v + 0.5F));
}

// f over the positive floats from `low` to `high`, tabulated at every float
// whose lowest 12 bits are zero (2048 points per octave) and read by linear
// interpolation between the two points around a value. Where f is not
// continuous (the `breaks`), the interval around it is not interpolated:
// f itself is taken there.
template <typename F>
class FloatTable {
 public:
  FloatTable(float low, float high, F f, std::initializer_list<float> breaks = {}) : f_(f) {
    first_ = std::bit_cast<uint32_t>(low) >> kShift;
    const uint32_t last = (std::bit_cast<uint32_t>(high) >> kShift) + 1;
    values_.resize(last - first_ + 1);
    for (uint32_t i = 0; i < values_.size(); ++i) {
      values_[i] = f(std::bit_cast<float>((first_ + i) << kShift));
    }
    for (float point : breaks) {
      if (point >= low && point <= high) {
        unsmooth_.push_back((std::bit_cast<uint32_t>(point) >> kShift) - first_);
      }
    }
  }
  // For low <= v <= high.
  double operator()(float v) const {
    const uint32_t bits = std::bit_cast<uint32_t>(v);
    const uint32_t index = (bits >> kShift) - first_;
    for (uint32_t unsmooth : unsmooth_) {
      if (index == unsmooth) return f_(v);
    }
    const double fraction = static_cast<double>(bits & kMask) * (1.0 / (kMask + 1));
    return values_[index] + (values_[index + 1] - values_[index]) * fraction;
  }

 private:
  static constexpr int kShift = 12;
  static constexpr uint32_t kMask = (1u << kShift) - 1;
  F f_;
  uint32_t first_ = 0;
  std::vector<double> values_;
  std::vector<uint32_t> unsmooth_;
};

// log(x + 1): the Padé approximation FreeImage takes below 2.
double PadeLog(double x) {
  if (x < 1) return (x * (6 + x) / (6 + 4 * x));
  if (x < 2) return (x * (6 + 0.7662 * x) / (5.9897 + 3.7658 * x));
  return std::log(x + 1);
}

template <typename Pixel>
FIBITMAP* ToneMap(FIBITMAP* dib) {
  const unsigned width = FreeImage_GetWidth(dib);
  const unsigned height = FreeImage_GetHeight(dib);
  if (width == 0 || height == 0) return nullptr;
  auto row = [dib](unsigned y) {
    return reinterpret_cast<const Pixel*>(FreeImage_GetScanLine(dib, y));
  };

  // The luminance range, the least positive luminance (which starts the
  // tone table) and the log average of the luminance with Tumblin's
  // contrast constant, in one pass. The logarithm table covers the
  // luminance of any 16-bit image (at most 1); brighter light, in
  // floating-point images, takes the logarithm itself.
  constexpr float kLogTableTop = 2.0F;
  const auto float_log = [](float v) { return static_cast<double>(std::log(v)); };
  const FloatTable log_table(kContrast, kLogTableTop + kContrast, float_log);
  const double log_of_black = float_log(kContrast);
  float max_lum = 0;
  float least = 0;
  double sum = 0;
  for (unsigned y = 0; y < height; ++y) {
    const Pixel* pixels = row(y);
    for (unsigned x = 0; x < width; ++x) {
      const float lum = Luminance(ReadPixel(pixels[x]));
      if (!std::isfinite(lum)) return nullptr;
      if (lum > 0) {
        max_lum = std::max(max_lum, lum);
        if (least == 0 || lum < least) least = lum;
        sum += lum <= kLogTableTop ? log_table(kContrast + lum) : float_log(kContrast + lum);
      } else {
        sum += log_of_black;  // negative light counts as none
      }
    }
  }
  if (!(max_lum > 0)) return nullptr;
  const float avg_lum = static_cast<float>(std::exp(sum / (static_cast<double>(width) * height)));

  // The operator over the luminance, as FreeImage's ToneMappingDrago03.
  const double lmax = max_lum / avg_lum;
  const double divider = std::log10(lmax + 1);
  const double bias_power = std::log(kBias) / kLog05;  // in float, as FreeImage has it
  const float exposure = 1.0F;                         // 2 to the power 0
  auto drago = [&](float lum) {
    double yw = lum / avg_lum;
    yw *= exposure;
    const double interpol = std::log(2 + std::pow(yw / lmax, bias_power) * 8);
    return (PadeLog(yw) / interpol) / divider;
  };
  // The Padé approximations of log(x + 1) meet with small steps at x = 1 and
  // x = 2.
  const FloatTable tone_table(least, max_lum, drago, {avg_lum, 2 * avg_lum});

  FIBITMAP* out = FreeImage_Allocate(static_cast<int>(width), static_cast<int>(height), 24);
  if (out == nullptr) return nullptr;
  for (unsigned y = 0; y < height; ++y) {
    const Pixel* pixels = row(y);
    BYTE* target = FreeImage_GetScanLine(out, y);
    for (unsigned x = 0; x < width; ++x, target += 3) {
      Yxy c = ToYxy(ReadPixel(pixels[x]));
      c.Y = c.Y > 0 ? static_cast<float>(tone_table(c.Y)) : static_cast<float>(drago(c.Y));
      float xyz[3];
      if (c.Y > kEpsilon && c.x > kEpsilon && c.y > kEpsilon) {
        xyz[0] = (c.x * c.Y) / c.y;
        xyz[2] = (xyz[0] / c.x) - xyz[0] - c.Y;
      } else {
        xyz[0] = xyz[2] = kEpsilon;
      }
      xyz[1] = c.Y;
      float rgb[3];
      for (int i = 0; i < 3; ++i) {
        rgb[i] = 0;
        rgb[i] += kXyzToRgb[i][0] * xyz[0];
        rgb[i] += kXyzToRgb[i][1] * xyz[1];
        rgb[i] += kXyzToRgb[i][2] * xyz[2];
      }
      target[FI_RGBA_RED] = ToByte(rgb[0]);
      target[FI_RGBA_GREEN] = ToByte(rgb[1]);
      target[FI_RGBA_BLUE] = ToByte(rgb[2]);
    }
  }
  FreeImage_CloneMetadata(out, dib);
  return out;
}

}  // namespace

FIBITMAP* DragoToneMap(FIBITMAP* dib) {
  if (dib == nullptr || !FreeImage_HasPixels(dib)) return nullptr;
  switch (FreeImage_GetImageType(dib)) {
    case FIT_RGB16:
      return ToneMap<FIRGB16>(dib);
    case FIT_RGBA16:
      return ToneMap<FIRGBA16>(dib);
    case FIT_RGBF:
      return ToneMap<FIRGBF>(dib);
    case FIT_RGBAF:
      return ToneMap<FIRGBAF>(dib);
    default:
      return nullptr;
  }
}

}  // namespace pictavo
