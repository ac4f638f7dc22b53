/*
 * Checks DragoToneMap against FreeImage_TmoDrago03 with gamma 1 and exposure 0. Deep16 and a float
 * loop build synthetic images. Compare runs both operators on the same source and tallies
 * agreement over every byte of the two 24-bit results. Each test then bounds the largest
 * difference and the share of identical samples. A last test checks that a 24-bit standard image,
 * an all-zero RGB16 image, an image with an infinite sample and a null pointer each give null.
 */
#include "pipeline/drago_tone_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>

#include "image/bitmap.h"

namespace pictavo {
namespace {

// What the table version gives against FreeImage's own operator, over
// every sample (channel value) of the image.
struct Agreement {
  // samples counts channel bytes compared, three per pixel; identical counts those equal;
  // largest_difference is the biggest absolute gap in levels.
  uint64_t samples = 0;
  uint64_t identical = 0;
  int largest_difference = 0;
};

Agreement Compare(FIBITMAP* source) {
  Agreement agreement;
  const Bitmap mapped(DragoToneMap(source));
  const Bitmap reference(FreeImage_TmoDrago03(source, 1.0, 0.0));
  EXPECT_TRUE(mapped);
  EXPECT_TRUE(reference);
  // With either result missing, the zeroed tally is returned; it passes the tests' bounds, so only
  // the EXPECTs above report the failure.
  if (!mapped || !reference) return agreement;
  // Only a 24-bit result has the three bytes per pixel that the loop below assumes.
  EXPECT_EQ(mapped.Bpp(), 24u);
  EXPECT_EQ(FreeImage_GetWidth(mapped.get()), FreeImage_GetWidth(source));
  EXPECT_EQ(FreeImage_GetHeight(mapped.get()), FreeImage_GetHeight(source));
  for (unsigned y = 0; y < FreeImage_GetHeight(source); ++y) {
    const BYTE* a = FreeImage_GetScanLine(mapped.get(), y);
    const BYTE* b = FreeImage_GetScanLine(reference.get(), y);
    for (unsigned i = 0; i < 3 * FreeImage_GetWidth(source); ++i) {
      const int difference = std::abs(int{a[i]} - int{b[i]});
      ++agreement.samples;
      agreement.identical += difference == 0 ? 1 : 0;
      agreement.largest_difference = std::max(agreement.largest_difference, difference);
    }
  }
  return agreement;
}

using Fill16 = std::function<void(unsigned x, unsigned y, FIRGBA16& pixel)>;

Bitmap Deep16(FREE_IMAGE_TYPE type, unsigned width, unsigned height, const Fill16& fill) {
  Bitmap image(FreeImage_AllocateT(type, static_cast<int>(width), static_cast<int>(height)));
  for (unsigned y = 0; y < height; ++y) {
    BYTE* row = FreeImage_GetScanLine(image.get(), y);
    for (unsigned x = 0; x < width; ++x) {
      // Pixels start opaque black; the callback sets only what it needs, and an RGB16 image drops
      // alpha.
      FIRGBA16 pixel{0, 0, 0, 65535};
      fill(x, y, pixel);
      if (type == FIT_RGB16) {
        reinterpret_cast<FIRGB16*>(row)[x] = {pixel.red, pixel.green, pixel.blue};
      } else {
        reinterpret_cast<FIRGBA16*>(row)[x] = pixel;
      }
    }
  }
  return image;
}

// Deterministic hash of position and channel, so each run builds the same images; the top 16 bits
// of the mixed value are returned.
uint16_t Noise(unsigned x, unsigned y, unsigned channel) {
  uint32_t h = x * 73856093u ^ y * 19349663u ^ (channel + 1) * 83492791u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  return static_cast<uint16_t>(h >> 16);
}

// The operator within 4 levels of FreeImage's everywhere, and identical on
// 99.99 % of the samples, over 16-bit images that cover every level.
TEST(DragoToneMap, MatchesFreeImagesOperatorOverSixteenBitImages) {
  struct Case {
    const char* what;
    Bitmap image;
  };
  Case cases[] = {
      {"a grey ramp through every 16-bit level", Deep16(FIT_RGB16, 256, 256,
                                                        [](unsigned x, unsigned y, FIRGBA16& p) {
                                                          // y × 256 + x runs from 0 to 65535 over the 256 ×
                                                          // 256 image, one pixel per level.
                                                          p.red = p.green = p.blue =
                                                              static_cast<uint16_t>(y * 256 + x);
                                                        })},
      {"every level in each channel, the channels apart",
       Deep16(FIT_RGB16, 256, 256,
              [](unsigned x, unsigned y, FIRGBA16& p) {
                const unsigned level = y * 256 + x;
                p.red = static_cast<uint16_t>(level);
                p.green = static_cast<uint16_t>(65535 - level);
                // 7919 is odd, so multiplying modulo 65536 permutes the levels: blue also takes
                // every level once, in another order.
                p.blue = static_cast<uint16_t>(level * 7919u);
              })},
      {"a photograph-like gradient with texture",
       Deep16(FIT_RGB16, 600, 400,
              [](unsigned x, unsigned y, FIRGBA16& p) {
                // By precedence, this is the gradient XORed with the noise's low 10 bits, up to
                // 1023 levels of texture.
                p.red = static_cast<uint16_t>(x * 65535u / 600 ^ (Noise(x, y, 0) & 0x3FF));
                p.green = static_cast<uint16_t>(y * 65535u / 400 ^ (Noise(x, y, 1) & 0x3FF));
                p.blue = static_cast<uint16_t>((x + y) * 65535u / 1000 ^ (Noise(x, y, 2) & 0x3FF));
              })},
      {"noise with alpha, mostly dark", Deep16(FIT_RGBA16, 300, 200,
                                               [](unsigned x, unsigned y, FIRGBA16& p) {
                                                 // The shifts cap the channels at 4095, 1023 and
                                                 // 16383, keeping most samples dark.
                                                 p.red = Noise(x, y, 0) >> 4;
                                                 p.green = Noise(x, y, 1) >> 6;
                                                 p.blue = Noise(x, y, 2) >> 2;
                                                 p.alpha = Noise(x, y, 3);
                                               })},
      {"saturated primaries and black", Deep16(FIT_RGB16, 64, 64,
                                               [](unsigned x, unsigned y, FIRGBA16& p) {
                                                 // From 32-pixel blocks: quadrant 0 is red, 1 is
                                                 // green, 2 is blue and 3 is black.
                                                 const unsigned quadrant = (x / 32) + 2 * (y / 32);
                                                 p.red = quadrant == 0 ? 65535 : 0;
                                                 p.green = quadrant == 1 ? 65535 : 0;
                                                 p.blue = quadrant == 2 ? 65535 : 0;
                                               })},
  };
  for (Case& c : cases) {
    ASSERT_TRUE(c.image) << c.what;
    const Agreement agreement = Compare(c.image.get());
    EXPECT_LE(agreement.largest_difference, 4) << c.what;
    // Integer form of 99.99 %: for a 256 × 256 RGB image, 196608 samples allow at most 19 to
    // differ.
    EXPECT_GE(agreement.identical * 10000, agreement.samples * 9999)
        << c.what << ": " << agreement.samples - agreement.identical << " of " << agreement.samples
        << " differ";
  }
}

TEST(DragoToneMap, MatchesFreeImagesOperatorOverFloatingPointLight) {
  for (FREE_IMAGE_TYPE type : {FIT_RGBF, FIT_RGBAF}) {
    Bitmap image(FreeImage_AllocateT(type, 320, 240));
    ASSERT_TRUE(image);
    const unsigned channels = type == FIT_RGBF ? 3 : 4;
    for (unsigned y = 0; y < 240; ++y) {
      float* row = reinterpret_cast<float*>(FreeImage_GetScanLine(image.get(), y));
      for (unsigned x = 0; x < 320; ++x) {
        // Light from deep shadow to twenty times white.
        for (unsigned c = 0; c < channels; ++c) {
          // 20 × x·y / (320 × 240) times a noise fraction: zero along the top row and left column,
          // close to 20 at the far corner.
          row[channels * x + c] = 20.0F * (x * y) / (320.0F * 240.0F) * (Noise(x, y, c) / 65535.0F);
        }
      }
    }
    const Agreement agreement = Compare(image.get());
    EXPECT_LE(agreement.largest_difference, 4) << type;
    EXPECT_GE(agreement.identical * 10000, agreement.samples * 9999) << type;
  }
}

// What the tables cannot stand for is left to FreeImage: other types, an
// image without light, non-finite light.
TEST(DragoToneMap, LeavesImagesItCannotMapToFreeImage) {
  Bitmap standard(FreeImage_Allocate(4, 4, 24));
  // A 24-bit standard image is not a type the operator maps.
  EXPECT_EQ(DragoToneMap(standard.get()), nullptr);
  Bitmap black(FreeImage_AllocateT(FIT_RGB16, 4, 4));
  // A freshly allocated RGB16 image serves as the image without light.
  EXPECT_EQ(DragoToneMap(black.get()), nullptr);
  Bitmap infinite(FreeImage_AllocateT(FIT_RGBF, 4, 4));
  // One infinite green sample at (2, 1) is enough for the whole image to be refused.
  reinterpret_cast<FIRGBF*>(FreeImage_GetScanLine(infinite.get(), 1))[2].green =
      std::numeric_limits<float>::infinity();
  EXPECT_EQ(DragoToneMap(infinite.get()), nullptr);
  EXPECT_EQ(DragoToneMap(nullptr), nullptr);
}

}  // namespace
}  // namespace pictavo
