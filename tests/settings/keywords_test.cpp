/*
 * Tests the keyword lists that turn setting words into numbers and back. KeywordValue reads a
 * word, KeywordOf gives the word for a number, per output format where asked, and KeywordFlag
 * gives the FreeImage constant for a value. Compression is one list shared by several formats:
 * each word reads back to one number, but the word for a number depends on the format. A
 * round-trip test checks that every word KeywordOf can give maps back to its own number.
 */
#include "settings/keywords.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <optional>

namespace pictavo {
namespace {

// A list, a word to look up in it, and the number expected.
struct ValueCase {
  KeywordList list;
  const char* word;
  int32_t expected;
};

TEST(KeywordValueTest, ReadsWordsIgnoringCaseAndSurroundingBlanks) {
  // "48hs" and "48" give different numbers, so a word must match whole, not as a prefix.
  const ValueCase cases[] = {
      {KeywordList::Chroma, "medium", 2},
      {KeywordList::Chroma, "  Medium\t ", 2},
      {KeywordList::Chroma, "HIGH", 3},
      {KeywordList::RawLoad, "48hs", 4},
      {KeywordList::RawLoad, "48", 5},
      {KeywordList::Position, "BottomRight", 8},
      {KeywordList::FontEffect, "strikethrought", 2},
      {KeywordList::Timestamp, "custom", 2},
      {KeywordList::Dither, "cluster16", 6},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeywordValue(c.list, c.word), c.expected) << c.word;
  }
}

TEST(KeywordValueTest, UnknownWordsGiveTheFirstValue) {
  // Unknown, empty or internally spaced words all fall back to 0, the same number as the list's
  // first word.
  EXPECT_EQ(KeywordValue(KeywordList::ResizeAlgorithm, "nearest"), 0);
  EXPECT_EQ(KeywordValue(KeywordList::Chroma, ""), 0);
  EXPECT_EQ(KeywordValue(KeywordList::Chroma, "me dium"), 0);
  // A word of another list is not a word of this one.
  EXPECT_EQ(KeywordValue(KeywordList::Chroma, "bicubic"), 0);
}

TEST(KeywordValueTest, CompressionIsOneListWhateverTheFormat) {
  // Case is ignored here too, and words of different formats share one number space, so pxr24 and
  // zlib9 both read as 3.
  EXPECT_EQ(KeywordValue(KeywordList::Compression, "LZW"), 6);
  EXPECT_EQ(KeywordValue(KeywordList::Compression, "rle"), 1);
  EXPECT_EQ(KeywordValue(KeywordList::Compression, "pxr24"), 3);
  EXPECT_EQ(KeywordValue(KeywordList::Compression, "zlib9"), 3);
  EXPECT_EQ(KeywordValue(KeywordList::Compression, "logluv"), 8);
  EXPECT_EQ(KeywordValue(KeywordList::Compression, "none"), 0);
  EXPECT_EQ(KeywordValue(KeywordList::Compression, "gzip"), 0);
}

TEST(KeywordOfTest, GivesTheLowerCaseWord) {
  EXPECT_EQ(KeywordOf(KeywordList::ResizeAlgorithm, 5), "lanczos");
  EXPECT_EQ(KeywordOf(KeywordList::Position, 4), "middlecenter");
  EXPECT_EQ(KeywordOf(KeywordList::WatermarkType, 2), "image");
  EXPECT_EQ(KeywordOf(KeywordList::FrameType, 1), "solid");
  EXPECT_EQ(KeywordOf(KeywordList::RawLoad, 4), "48hs");
}

TEST(KeywordOfTest, NumbersWithoutAWordGiveAnEmptyText) {
  // Numbers out of range, negative included, give an empty word, and the Size list has no word for
  // 1.
  EXPECT_EQ(KeywordOf(KeywordList::Position, 9), "");
  EXPECT_EQ(KeywordOf(KeywordList::Position, -1), "");
  EXPECT_EQ(KeywordOf(KeywordList::Size, 1), "");
}

TEST(KeywordOfTest, CompressionIsReadPerFormat) {
  struct Case {
    const char* format;
    int32_t value;
    const char* expected;
  };
  // The same number gives a different word per format; the format name matches ignoring case
  // (TIFF), and jpg, with no compression words, gives an empty one.
  const Case cases[] = {
      {"exr", 1, "zip"},           {"png", 1, "zlib1"}, {"tiff", 1, "ccittfax3"},
      {"bmp", 1, "rle"},           {"tga", 1, "rle"},   {"tiff", 6, "lzw"},
      {"exr", 4, "b44"},           {"png", 3, "zlib9"}, {"bmp", 0, "none"},
      {"tiff", 0, "none"},         {"png", 6, ""},      {"bmp", 2, ""},
      {"TIFF", 5, "adobedeflate"}, {"jpg", 1, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KeywordOf(KeywordList::Compression, c.value, c.format), c.expected)
        << c.format << " " << c.value;
  }
}

// KeywordValue takes the first row of a word, so words that stand in several
// rows (per format) must all stand for one number.
TEST(KeywordListTest, EveryWordReadsBackAsItsNumber) {
  // Walks each list up to DeepImages, each format and the numbers -1 to 11, and reads every word
  // KeywordOf gives back through KeywordValue.
  for (int list = 0; list <= static_cast<int>(KeywordList::DeepImages); ++list) {
    for (const char* format : {"", "bmp", "exr", "png", "tga", "tiff", "psd"}) {
      for (int32_t value = -1; value < 12; ++value) {
        const std::string word = KeywordOf(static_cast<KeywordList>(list), value, format);
        // Numbers without a word in this list and format are skipped.
        if (word.empty()) continue;
        EXPECT_EQ(KeywordValue(static_cast<KeywordList>(list), word), value)
            << list << " " << format << " " << word;
      }
    }
  }
}

TEST(KeywordFlagTest, GivesTheFreeImageConstantForTheReadingFormat) {
  struct Case {
    KeywordList list;
    int32_t value;
    const char* format;
    std::optional<int> flag;
  };
  // std::nullopt marks a number without a keyword, apart from a keyword whose flag is 0.
  const Case cases[] = {
      // One list, a constant per format; a format without a row of its own
      // takes the shared one.
      {KeywordList::ColorMode, 1, "psd", PSD_CMYK},
      {KeywordList::ColorMode, 2, "psd", PSD_LAB},
      {KeywordList::ColorMode, 1, "tiff", TIFF_CMYK},
      {KeywordList::ColorMode, 2, "tiff", 0},
      {KeywordList::Compression, 0, "exr", EXR_NONE},
      {KeywordList::Compression, 0, "png", PNG_Z_NO_COMPRESSION},
      {KeywordList::Compression, 0, "tiff", TIFF_NONE},
      {KeywordList::Compression, 0, "bmp", 0},
      {KeywordList::Compression, 1, "bmp", BMP_SAVE_RLE},
      {KeywordList::Compression, 1, "tga", TARGA_SAVE_RLE},
      {KeywordList::Compression, 1, "jpg", std::nullopt},
      {KeywordList::RawLoad, 0, "", RAW_PREVIEW},
      {KeywordList::RawLoad, 4, "", RAW_HALFSIZE},
      {KeywordList::Chroma, 2, "", JPEG_SUBSAMPLING_420},
      {KeywordList::JpegSave, 0, "", 0},
      {KeywordList::ResizeAlgorithm, 5, "", FILTER_LANCZOS3},
      {KeywordList::Dither, 3, "", FID_BAYER16x16},
      // Keywords FreeImage has no constant for, and numbers without a keyword.
      {KeywordList::Position, 8, "", 0},
      {KeywordList::Chroma, 4, "", std::nullopt},
      {KeywordList::Dither, -1, "", std::nullopt},
  };
  for (const Case& c : cases) {
    // Compares presence and value together: a flag of 0 is not the same as no flag.
    EXPECT_EQ(KeywordFlag(c.list, c.value, c.format), c.flag)
        << static_cast<int>(c.list) << " " << c.value << " " << c.format;
  }
}

}  // namespace
}  // namespace pictavo
