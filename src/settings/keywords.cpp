#include "settings/keywords.h"

#include <FreeImage.h>

#include <span>

#include "platform/ascii_text.h"

namespace pictavo {
namespace {

// One keyword of a list and the FreeImage constant it stands for, where
// FreeImage takes one. `format` is set where the same list means another
// constant, or another method, for each format that reads it: such rows serve
// their format only, rows without a format serve every format that has no
// row of its own for that number.
struct Keyword {
  std::string_view word;
  int32_t value;
  std::string_view format = {};
  int flag = 0;
};

constexpr Keyword kDdsLoad[] = {{"AUTO", 0}, {"BGRA", 1}, {"RGBA", 2}};
// 8 and 16 bits, and the plain 48 bits, are FreeImage's default reading.
constexpr Keyword kRawLoad[] = {
    {"AUTO", 0, {}, RAW_PREVIEW}, {"8", 1, {}, RAW_DEFAULT},     {"16", 2, {}, RAW_DEFAULT},
    {"24", 3, {}, RAW_DISPLAY},   {"48HS", 4, {}, RAW_HALFSIZE}, {"48", 5, {}, RAW_DEFAULT},
};
constexpr Keyword kFrameLoading[] = {
    {"ALL", 0}, {"FIRST", 1}, {"MIDDLE", 2}, {"LAST", 3}, {"RANDOM", 4}};
constexpr Keyword kToneMapping[] = {{"NONE", 0}, {"LINEAR", 1}, {"AL", 2}, {"DRR", 3}, {"GD", 4}};
constexpr Keyword kCompression[] = {
    // BMP and TGA write without compression when given no flag.
    {"NONE", 0},
    {"RLE", 1, "bmp", BMP_SAVE_RLE},
    {"RLE", 1, "tga", TARGA_SAVE_RLE},
    {"NONE", 0, "exr", EXR_NONE},
    {"ZIP", 1, "exr", EXR_ZIP},
    {"PIZ", 2, "exr", EXR_PIZ},
    {"PXR24", 3, "exr", EXR_PXR24},
    {"B44", 4, "exr", EXR_B44},
    {"NONE", 0, "png", PNG_Z_NO_COMPRESSION},
    {"ZLIB1", 1, "png", PNG_Z_BEST_SPEED},
    {"ZLIB6", 2, "png", PNG_Z_DEFAULT_COMPRESSION},
    {"ZLIB9", 3, "png", PNG_Z_BEST_COMPRESSION},
    {"NONE", 0, "tiff", TIFF_NONE},
    {"CCITTFAX3", 1, "tiff", TIFF_CCITTFAX3},
    {"CCITTFAX4", 2, "tiff", TIFF_CCITTFAX4},
    {"PACKBITS", 3, "tiff", TIFF_PACKBITS},
    {"DEFLATE", 4, "tiff", TIFF_DEFLATE},
    {"ADOBEDEFLATE", 5, "tiff", TIFF_ADOBE_DEFLATE},
    {"LZW", 6, "tiff", TIFF_LZW},
    {"JPEG", 7, "tiff", TIFF_JPEG},
    {"LOGLUV", 8, "tiff", TIFF_LOGLUV},
};
constexpr Keyword kColorTable[] = {{"AUTO", 0}, {"EXACT", 1}};
// PSD documents are read in the mode; TIFF files can only be written in CMYK
// besides RGB.
constexpr Keyword kColorMode[] = {
    {"RGB", 0},
    {"CMYK", 1},
    {"LAB", 2},
    {"CMYK", 1, "psd", PSD_CMYK},
    {"LAB", 2, "psd", PSD_LAB},
    {"CMYK", 1, "tiff", TIFF_CMYK},
};
constexpr Keyword kChroma[] = {
    {"NONE", 0, {}, JPEG_SUBSAMPLING_444},
    {"LOW", 1, {}, JPEG_SUBSAMPLING_422},
    {"MEDIUM", 2, {}, JPEG_SUBSAMPLING_420},
    {"HIGH", 3, {}, JPEG_SUBSAMPLING_411},
};
constexpr Keyword kJpegSave[] = {
    {"STANDARD", 0},
    {"SIMPLE", 1, {}, JPEG_BASELINE},
    {"OPTIMIZED", 2, {}, JPEG_OPTIMIZE},
    {"PROGRESSIVE", 3, {}, JPEG_PROGRESSIVE},
};
constexpr Keyword kRotationType[] = {{"SIMPLE", 0}, {"ADVANCED", 1}};
constexpr Keyword kUnit[] = {{"PIXELS", 0}, {"PERCENT", 1}};
constexpr Keyword kResizeType[] = {{"ALLIMAGES", 0}, {"LARGEIMAGES", 1}};
constexpr Keyword kResizeAlgorithm[] = {
    {"BOX", 0, {}, FILTER_BOX},
    {"BILINEAR", 1, {}, FILTER_BILINEAR},
    {"BSPLINE", 2, {}, FILTER_BSPLINE},
    {"BICUBIC", 3, {}, FILTER_BICUBIC},
    {"CATMULLROM", 4, {}, FILTER_CATMULLROM},
    {"LANCZOS", 5, {}, FILTER_LANCZOS3},
};
constexpr Keyword kDither[] = {
    {"FS", 0, {}, FID_FS},
    {"BAYER4", 1, {}, FID_BAYER4x4},
    {"BAYER8", 2, {}, FID_BAYER8x8},
    {"BAYER16", 3, {}, FID_BAYER16x16},
    {"CLUSTER6", 4, {}, FID_CLUSTER6x6},
    {"CLUSTER8", 5, {}, FID_CLUSTER8x8},
    {"CLUSTER16", 6, {}, FID_CLUSTER16x16},
};
constexpr Keyword kFrameType[] = {{"NONE", 0}, {"SOLID", 1}};
constexpr Keyword kWatermarkType[] = {{"NONE", 0}, {"TEXT", 1}, {"IMAGE", 2}};
constexpr Keyword kFontStyle[] = {{"REGULAR", 0}, {"BOLD", 1}, {"ITALIC", 2}, {"BOLDITALIC", 3}};
constexpr Keyword kFontEffect[] = {{"NONE", 0}, {"UNDERLINE", 1}, {"STRIKETHROUGHT", 2}};
constexpr Keyword kAlignment[] = {{"LEFT", 0}, {"CENTER", 1}, {"RIGHT", 2}};
constexpr Keyword kBoundary[] = {{"IMAGE", 0}, {"FRAME", 1}};
constexpr Keyword kPosition[] = {
    {"TOPLEFT", 0},    {"TOPCENTER", 1},    {"TOPRIGHT", 2},
    {"MIDDLELEFT", 3}, {"MIDDLECENTER", 4}, {"MIDDLERIGHT", 5},
    {"BOTTOMLEFT", 6}, {"BOTTOMCENTER", 7}, {"BOTTOMRIGHT", 8},
};
constexpr Keyword kSize[] = {{"FIXED", 0}};
constexpr Keyword kTimestamp[] = {{"CURRENT", 0}, {"ORIGINAL", 1}, {"CUSTOM", 2}};
constexpr Keyword kColourManagement[] = {{"EMBED", 0}, {"SRGB", 1}, {"OFF", 2}};
constexpr Keyword kDeepImages[] = {{"DOCUMENT", 0}, {"TONEMAP", 1}};

std::span<const Keyword> ListOf(KeywordList list) {
  switch (list) {
    case KeywordList::DdsLoad:
      return kDdsLoad;
    case KeywordList::RawLoad:
      return kRawLoad;
    case KeywordList::FrameLoading:
      return kFrameLoading;
    case KeywordList::ToneMapping:
      return kToneMapping;
    case KeywordList::Compression:
      return kCompression;
    case KeywordList::ColorTable:
      return kColorTable;
    case KeywordList::ColorMode:
      return kColorMode;
    case KeywordList::Chroma:
      return kChroma;
    case KeywordList::JpegSave:
      return kJpegSave;
    case KeywordList::RotationType:
      return kRotationType;
    case KeywordList::Unit:
      return kUnit;
    case KeywordList::ResizeType:
      return kResizeType;
    case KeywordList::ResizeAlgorithm:
      return kResizeAlgorithm;
    case KeywordList::Dither:
      return kDither;
    case KeywordList::FrameType:
      return kFrameType;
    case KeywordList::WatermarkType:
      return kWatermarkType;
    case KeywordList::FontStyle:
      return kFontStyle;
    case KeywordList::FontEffect:
      return kFontEffect;
    case KeywordList::Alignment:
      return kAlignment;
    case KeywordList::Boundary:
      return kBoundary;
    case KeywordList::Position:
      return kPosition;
    case KeywordList::Size:
      return kSize;
    case KeywordList::Timestamp:
      return kTimestamp;
    case KeywordList::ColourManagement:
      return kColourManagement;
    case KeywordList::DeepImages:
      return kDeepImages;
  }
  return {};
}

// The row that gives `value` its word and flag for `format`: one naming the
// format first, else one naming none.
const Keyword* RowFor(KeywordList list, int32_t value, std::string_view format) {
  const Keyword* shared = nullptr;
  for (const Keyword& keyword : ListOf(list)) {
    if (keyword.value != value) continue;
    if (keyword.format.empty()) {
      if (shared == nullptr) shared = &keyword;
    } else if (EqualIgnoringAsciiCase(keyword.format, format)) {
      return &keyword;
    }
  }
  return shared;
}

}  // namespace

int32_t KeywordValue(KeywordList list, std::string_view word) {
  const std::string_view trimmed = TrimSpacesAndTabs(word);
  // Words are read against the whole list; for compression that means a
  // keyword of another format still gives its own number.
  for (const Keyword& keyword : ListOf(list)) {
    if (EqualIgnoringAsciiCase(keyword.word, trimmed)) return keyword.value;
  }
  return 0;
}

std::string KeywordOf(KeywordList list, int32_t value, std::string_view format) {
  const Keyword* keyword = RowFor(list, value, format);
  return keyword == nullptr ? std::string() : LowerAscii(keyword->word);
}

std::optional<int> KeywordFlag(KeywordList list, int32_t value, std::string_view format) {
  const Keyword* keyword = RowFor(list, value, format);
  if (keyword == nullptr) return std::nullopt;
  return keyword->flag;
}

}  // namespace pictavo
