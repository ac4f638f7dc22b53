/*
 * Tests CheckPicture, which checks encoded picture bytes against a memory budget before decoding.
 * Valid PNG, JPEG and BMP files built by the fixtures must pass with the format and size FreeImage
 * later decodes them to. RLE bitmaps must be accepted whole and refused once cut, and damaged,
 * oversized or cut files are refused with a reason. The reported decode_bytes must be an exact
 * threshold for the budget.
 */
#include "formats/picture_check.h"

#include <gtest/gtest.h>

#include "gfx/picture.h"
#include "support/picture_fixtures.h"

namespace pictavo {
namespace {

using test_support::EncodedPicture;

// 1024 << 20 is 1073741824 bytes, large enough that no picture in these tests is refused for
// memory.
constexpr uint64_t kBudget = 1024ull << 20;

struct ValidCase {
  const char* name;
  FREE_IMAGE_FORMAT format;
  int bpp;
  int flags;
  PictureFormat expected;
};

// EncodedPicture encodes each row at test time with its FreeImage format, bit depth and save
// flags. Interlaced and progressive rows lay out their data differently from the plain ones, so
// each layout is checked.
const ValidCase kValid[] = {
    {"png-rgba", FIF_PNG, 32, 0, PictureFormat::kPng},
    {"png-rgb", FIF_PNG, 24, 0, PictureFormat::kPng},
    {"png-interlaced", FIF_PNG, 24, PNG_INTERLACED, PictureFormat::kPng},
    {"jpeg-baseline", FIF_JPEG, 24, 0, PictureFormat::kJpeg},
    {"jpeg-progressive", FIF_JPEG, 24, JPEG_PROGRESSIVE, PictureFormat::kJpeg},
    {"bmp-24", FIF_BMP, 24, 0, PictureFormat::kBmp},
    {"bmp-32", FIF_BMP, 32, 0, PictureFormat::kBmp},
};

// What the check accepts, FreeImage decodes to the size the check read.
TEST(PictureCheckTest, ValidPicturesPassWithTheSizeTheyDecodeTo) {
  for (const ValidCase& c : kValid) {
    const std::vector<uint8_t> bytes = EncodedPicture(c.format, 41, 27, c.bpp, c.flags);
    const PictureCheck check = CheckPicture(bytes, kBudget);
    ASSERT_TRUE(check.ok) << c.name << ": " << check.reason;
    EXPECT_EQ(check.format, c.expected) << c.name;
    // The check reads the width and height without decoding, and FreeImage decoding the same bytes
    // must agree with both.
    EXPECT_EQ(check.width, 41u) << c.name;
    EXPECT_EQ(check.height, 27u) << c.name;
    const gfx::Raster raster = gfx::DecodePictureBytes(bytes, c.format);
    ASSERT_TRUE(raster) << c.name;
    EXPECT_EQ(raster.Width(), 41) << c.name;
    EXPECT_EQ(raster.Height(), 27) << c.name;
  }
}

TEST(PictureCheckTest, RleBitmapsPassWhenEveryRunStaysInside) {
  // A 33 x 9 palette bitmap with a grey ramp palette. Its first 20 columns share one value, giving
  // long runs, and the rest change every pixel, so saving with RLE yields both kinds of run.
  FIBITMAP* grey = FreeImage_Allocate(33, 9, 8);
  RGBQUAD* palette = FreeImage_GetPalette(grey);
  for (int i = 0; i < 256; ++i) palette[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
  for (unsigned y = 0; y < 9; ++y)
    for (unsigned x = 0; x < 33; ++x) FreeImage_GetScanLine(grey, y)[x] = BYTE(x < 20 ? 7 : x);
  FIMEMORY* memory = FreeImage_OpenMemory();
  ASSERT_TRUE(FreeImage_SaveToMemory(FIF_BMP, grey, memory, BMP_SAVE_RLE));
  BYTE* data = nullptr;
  DWORD size = 0;
  // The acquired buffer belongs to the memory stream, so it is copied into bytes before
  // FreeImage_CloseMemory releases it.
  FreeImage_AcquireMemory(memory, &data, &size);
  const std::vector<uint8_t> bytes(data, data + size);
  FreeImage_CloseMemory(memory);
  FreeImage_Unload(grey);
  ASSERT_EQ(bytes[30], 1);  // compression: RLE8

  const PictureCheck check = CheckPicture(bytes, kBudget);
  EXPECT_TRUE(check.ok) << check.reason;
  EXPECT_EQ(check.width, 33u);
  // Without its end marker the data could decode past the end.
  const std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 2);
  EXPECT_NE(CheckPicture(cut, kBudget).reason.find("ends before its end marker"),
            std::string::npos);
}

TEST(PictureCheckTest, DamagedAndOversizedPicturesAreRefusedWithTheirReason) {
  // Each refused case carries a fragment of its expected reason, which must appear somewhere in
  // the full reason.
  for (const test_support::PictureCase& c : test_support::MakeRefusedPictures()) {
    const PictureCheck check = CheckPicture(c.bytes, kBudget);
    EXPECT_FALSE(check.ok) << c.name;
    EXPECT_NE(check.reason.find(c.reason), std::string::npos) << c.name << ": " << check.reason;
  }
}

// A file cut anywhere loses its end (or its last rows), which no reader
// would notice before decoding.
TEST(PictureCheckTest, EveryShorterPrefixOfAValidPictureIsRefused) {
  for (const ValidCase& c : kValid) {
    const std::vector<uint8_t> bytes = EncodedPicture(c.format, 9, 7, c.bpp, c.flags);
    // n stops one short of the full size, so the empty input and every proper prefix are tried.
    // Each prefix is a span over the same buffer.
    for (size_t n = 0; n < bytes.size(); ++n) {
      const std::span<const uint8_t> prefix(bytes.data(), n);
      EXPECT_FALSE(CheckPicture(prefix, kBudget).ok) << c.name << " cut to " << n << " bytes";
    }
  }
}

TEST(PictureCheckTest, TheBudgetBoundsWhatDecodingHoldsToTheByte) {
  // At 300 x 200 and 24 bits, the pixel copies alone come to 300 * 200 * 11 = 660000 bytes, and
  // decode_bytes must cover that plus the file.
  const std::vector<uint8_t> bytes = EncodedPicture(FIF_PNG, 300, 200, 24);
  const PictureCheck check = CheckPicture(bytes, kBudget);
  ASSERT_TRUE(check.ok);
  // The file, the 24-bit bitmap, its 32-bit copy and the raster made of it.
  EXPECT_GE(check.decode_bytes, bytes.size() + 300 * 200 * (3 + 4 + 4));
  EXPECT_TRUE(CheckPicture(bytes, check.decode_bytes).ok);
  // decode_bytes is an exact threshold: a budget equal to it passes and one byte less fails. Once
  // rounded up, both the need and the limit still read as 1 MB in the message.
  const PictureCheck over = CheckPicture(bytes, check.decode_bytes - 1);
  EXPECT_FALSE(over.ok);
  EXPECT_NE(over.reason.find("the picture needs 1 MB to decode, more than the limit of 1 MB"),
            std::string::npos)
      << over.reason;
}

}  // namespace
}  // namespace pictavo
