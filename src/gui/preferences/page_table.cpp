/*
 * Builds, once, the table that describes every control of the preferences dialog: each row names
 * its page, label, control kind and Settings member, and may add a group that decides when it is
 * shown, a gate that decides when it is enabled, a list of entries or units and a slider range
 * with its mapping. RowShown and RowEnabled read a draft Settings to place rows, and the slider
 * helpers convert between stored values, track positions and spin-box text. The list, depth, font
 * and colour helpers keep the entries of a list control and their comma-separated settings strings
 * in step. StoreDialogFields later walks the same table to copy every field of a row from the
 * draft into the real settings.
 */
#include "gui/preferences/page_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "decor/color_value.h"
#include "formats/format_tables.h"
#include "settings/defaults.h"

namespace pictavo::gui {
namespace {

using S = Settings;
using K = ControlKind;
using P = PageId;
using Keys = std::span<const std::string_view>;

// The entry lists, as "Preferences" keys.
constexpr std::string_view kUpdateRanges[] = {"Every day",      "Every week",     "Every month",
                                              "Every 3 months", "Every 6 months", "Never"};
// The position of an entry in these lists is the number tested elsewhere in this file: "Frame
// Solid" is DoFrame 1, the two watermark types are DoWatermark 1 and 2, "Custom" is FileTimestamp
// 2, RGB8/RGB16 are RAWLoadAs 1/2 and RGB48HS/RGB48 are 4/5, and kFontStyles follows
// FontStyleEntry's bold 1 plus italic 2, so reordering a list changes those meanings.
constexpr std::string_view kUiSizes[] = {"Small", "Medium", "Large", "Extra Large", "Huge"};
constexpr std::string_view kDdsLoad[] = {"Auto", "BGRA", "RGBA"};
constexpr std::string_view kFrameLoading[] = {"All Frames", "First Frame", "Middle Frame",
                                              "Last Frame", "Random Frame"};
constexpr std::string_view kColorModes3[] = {"RGB", "CMYK", "LAB"};
constexpr std::string_view kColorModes2[] = {"RGB", "CMYK"};
constexpr std::string_view kRawLoad[] = {"Auto", "RGB8", "RGB16", "RGB24", "RGB48HS", "RGB48"};
constexpr std::string_view kToneMapping[] = {"None", "Linear", "Adaptive Logarithmic",
                                             "DR Reduction", "Gradient Domain"};
constexpr std::string_view kBytes[] = {"Bytes"};
constexpr std::string_view kPixels[] = {"Pixels"};
constexpr std::string_view kPoints[] = {"Points"};
constexpr std::string_view kPixelsPercent[] = {"Pixels", "Percent"};
constexpr std::string_view kNoneRle[] = {"None", "RLE"};
constexpr std::string_view kRle[] = {"RLE"};
constexpr std::string_view kColorTable[] = {"Auto", "Exact"};
constexpr std::string_view kExrCompression[] = {"None", "ZIP", "PIZ", "PXR24", "B44"};
constexpr std::string_view kChroma[] = {"None", "Low", "Medium", "High"};
constexpr std::string_view kJpegSave[] = {"Baseline Standard", "Baseline Simple",
                                          "Baseline Optimized", "Progressive"};
constexpr std::string_view kPngCompression[] = {"None", "ZLIB1", "ZLIB6", "ZLIB9"};
constexpr std::string_view kTiffCompression[] = {"None",     "CCITTFAX3", "CCITTFAX4",
                                                 "PACKBITS", "DEFLATE",   "ADOBEDEFLATE",
                                                 "LZW",      "JPEG",      "LOGLUV"};
constexpr std::string_view kRotationTypes[] = {"Simple Rotation", "Advanced Rotation"};
constexpr std::string_view kResizeTypes[] = {"All Images", "Large Images"};
constexpr std::string_view kResizeAlgorithms[] = {"Box",     "Bilinear",   "Bspline",
                                                  "Bicubic", "Catmullrom", "Lanczos"};
constexpr std::string_view kDither[] = {"FS",       "Bayer4",   "Bayer8",   "Bayer16",
                                        "Cluster6", "Cluster8", "Cluster16"};
constexpr std::string_view kFrameTypes[] = {"None", "Frame Solid"};
constexpr std::string_view kWatermarkTypes[] = {"None", "Watermark Text", "Watermark Image"};
constexpr std::string_view kFontStyles[] = {"Regular", "Bold", "Italic", "Bold Italic"};
constexpr std::string_view kFontEffects[] = {"None", "Underline", "Strikeout"};
constexpr std::string_view kAlignments[] = {"Align Left", "Align Center", "Align Right"};
constexpr std::string_view kBoundaries[] = {"Bound Image", "Bound Frame"};
constexpr std::string_view kPositions[] = {"Top-Left",    "Top-Center",    "Top-Right",
                                           "Middle-Left", "Middle-Center", "Middle-Right",
                                           "Bottom-Left", "Bottom-Center", "Bottom-Right"};
constexpr std::string_view kSizes[] = {"Fixed"};
constexpr std::string_view kTimestamps[] = {"Current", "Original", "Custom"};
constexpr std::string_view kFolderHistory[] = {"Clean On Exit", "Keep Folders"};

// A row built step by step, so that each line of the table names only what
// its control has.
struct Row {
  // The row under construction; each builder below copies the whole Row and returns the copy, so a
  // chain never changes the Row it started from.
  PageRow row;

  // Places the row in a group; format is only meaningful for the input and output format groups,
  // where RowShown compares it with the chosen format key.
  Row In(Group group, std::string_view format = {}) const {
    Row next = *this;
    next.row.group = group;
    next.row.format = format;
    return next;
  }
  // Uses a fixed list of "Preferences" keys as the entries of a list control.
  Row Values(Keys keys) const {
    Row next = *this;
    next.row.keys = keys;
    return next;
  }
  // Uses entries that are filled at run time from the named source instead of a fixed key list.
  Row From(Entries entries) const {
    Row next = *this;
    next.row.entries = entries;
    return next;
  }
  // Stores the unit labels in the same keys member as list entries; unit_field, when given, is the
  // Settings member that records which unit is chosen, as with Pixels or Percent for the resize
  // size.
  Row Unit(Keys units, std::optional<SettingsField> field = std::nullopt) const {
    Row next = *this;
    next.row.keys = units;
    next.row.unit_field = field;
    return next;
  }
  // Sets the track range of a slider; with kOffset or kHundredth the stored value differs from the
  // track position, see TrackFromValue.
  Row Range(int min, int max, SliderMap map = SliderMap::kPlain) const {
    Row next = *this;
    next.row.min = min;
    next.row.max = max;
    next.row.map = map;
    return next;
  }
  // Names the condition under which RowEnabled reports the row as enabled.
  Row When(Gate gate) const {
    Row next = *this;
    next.row.gate = gate;
    return next;
  }
  // Marks a watermark Scale slider, which RowShown also hides unless its group's Size setting is
  // 1.
  Row Scale() const {
    Row next = *this;
    next.row.scale = true;
    return next;
  }
  // The implicit conversion lets brace lists of chained Rows fill a std::vector<PageRow> directly.
  operator PageRow() const { return row; }  // NOLINT: rows read as a table
};

// Starts a row with page, label, kind and field; every other PageRow member keeps its default
// until a builder sets it.
Row Control(PageId page, std::string_view label, ControlKind kind,
            std::optional<SettingsField> field) {
  Row row;
  row.row.page = page;
  row.row.label = label;
  row.row.kind = kind;
  row.row.field = field;
  return row;
}

// The rows of an output format's group after its "Bits Per Pixel" list.
std::vector<PageRow> OutputOptionRows(std::string_view format) {
  // A list row in this output format's group, so it is shown only while that format is chosen.
  const auto list = [&](std::string_view label, std::optional<SettingsField> field, Keys keys) {
    return Control(P::kOutput, label, K::kList, field)
        .Values(keys)
        .In(Group::kOutputFormat, format);
  };
  // Every image quality slider runs from 1 to 100 with no mapping.
  const auto quality = [&](SettingsField field) {
    return Control(P::kOutput, "Image Quality", K::kSlider, field)
        .Range(1, 100)
        .In(Group::kOutputFormat, format);
  };
  // Format keys are compared as exact lowercase strings, the same keys the field table uses for
  // its depth rows.
  if (format == "bmp") {
    return {list("Compression", &S::BMPCompression, kNoneRle),
            list("Color Table", &S::BMPColorTable, kColorTable)};
  }
  if (format == "exr") return {list("Compression", &S::EXRCompression, kExrCompression)};
  if (format == "jpg") {
    return {quality(&S::JPGQuality), list("Chroma Subsampling", &S::JPGChroma, kChroma),
            list("Save As", &S::JPGSaveAs, kJpegSave)};
  }
  // PCX saves with RLE only: the list shows it and is never stored.
  if (format == "pcx") return {list("Compression", std::nullopt, kRle)};
  if (format == "png") {
    return {list("Compression", &S::PNGCompression, kPngCompression),
            Control(P::kOutput, "Interlaced", K::kCheck, &S::PNGInterlaced)
                .In(Group::kOutputFormat, format)};
  }
  if (format == "tga") return {list("Compression", &S::TGACompression, kNoneRle)};
  if (format == "tiff") {
    return {list("Compression", &S::TIFFCompression, kTiffCompression),
            list("Color Mode", &S::TIFFColorMode, kColorModes2)};
  }
  if (format == "webp") return {quality(&S::WEBPQuality)};
  // Formats with no extra options, and any key not matched above, add nothing after their Bits Per
  // Pixel row.
  return {};
}

// Rows keep the order of this table, and RowsOf keeps that order per page, so a row's place here
// is its place on its page.
std::vector<PageRow> BuildTable() {
  std::vector<PageRow> t = {
      Control(P::kGeneral, "Language", K::kList, &S::Language).From(Entries::kLanguage),
      Control(P::kGeneral, "Check for Updates", K::kList, &S::UpdateRange).Values(kUpdateRanges),
      Control(P::kGeneral, "Save window position", K::kCheck, &S::SaveWindowPosition),

      Control(P::kInterface, "UI Theme", K::kList, &S::UITheme).From(Entries::kThemes),
      Control(P::kInterface, "UI Size", K::kList, &S::UISize).Values(kUiSizes),

      Control(P::kInput, "Input Format", K::kList, &S::InputFormat).From(Entries::kInputFormats),
      Control(P::kInput, "Load As", K::kList, &S::DDSLoadAs)
          .Values(kDdsLoad)
          .In(Group::kInputFormat, "dds"),
      Control(P::kInput, "Frame Loading", K::kList, &S::GIFFrameLoading)
          .Values(kFrameLoading)
          .In(Group::kInputFormat, "gif"),
      Control(P::kInput, "Frame Loading", K::kList, &S::ICOFrameLoading)
          .Values(kFrameLoading)
          .In(Group::kInputFormat, "ico"),
      Control(P::kInput, "Color Mode", K::kList, &S::PSDColorMode)
          .Values(kColorModes3)
          .In(Group::kInputFormat, "psd"),
      Control(P::kInput, "Load As", K::kList, &S::RAWLoadAs)
          .Values(kRawLoad)
          .In(Group::kInputFormat, "raw"),
      Control(P::kInput, "Header Size", K::kNumber, &S::RAWHeaderSize)
          .Unit(kBytes)
          .In(Group::kInputFormat, "raw")
          .When(Gate::kRawDimensions),
      Control(P::kInput, "Image Width", K::kNumber, &S::RAWImageWidth)
          .Unit(kPixels)
          .In(Group::kInputFormat, "raw")
          .When(Gate::kRawDimensions),
      Control(P::kInput, "Image Height", K::kNumber, &S::RAWImageHeight)
          .Unit(kPixels)
          .In(Group::kInputFormat, "raw")
          .When(Gate::kRawDimensions),
      Control(P::kInput, "Tone Mapping", K::kList, &S::RAWToneMapping)
          .Values(kToneMapping)
          .In(Group::kInputFormat, "raw")
          .When(Gate::kRawToneMapping),
      Control(P::kInput, "Frame Loading", K::kList, &S::TIFFFrameLoading)
          .Values(kFrameLoading)
          .In(Group::kInputFormat, "tiff"),

      Control(P::kOutput, "Output Format", K::kList, &S::OutputFormat)
          .From(Entries::kOutputFormats),
  };
  // One group per output format that has a bit-depth setting, enabled or
  // not, in the field table's order, so that every format's options keep
  // their values through the dialog.
  for (const SettingsFieldRow& depth : SettingsFieldTable()) {
    // Only rows of the "Output" group that hold a bit depth start a format group; the format key
    // comes from the field table, not from this file.
    if (depth.group != "Output" || depth.role != FormatRole::kDepth) continue;
    // The Bits Per Pixel list always comes first in each format's group, followed directly by that
    // format's option rows.
    t.push_back(Control(P::kOutput, "Bits Per Pixel", K::kList, depth.field)
                    .From(Entries::kDepths)
                    .In(Group::kOutputFormat, depth.format));
    for (const PageRow& row : OutputOptionRows(depth.format)) t.push_back(row);
  }

  // Rows for the pages after Output, appended once the per-format groups are in place.
  const std::vector<PageRow> rest = {
      Control(P::kTransform, "Image Rotation", K::kCheck, &S::DoImageRotation),
      Control(P::kTransform, "Rotation Type", K::kList, &S::ImageRotationType)
          .Values(kRotationTypes)
          .When(Gate::kRotation),
      Control(P::kTransform, "Rotation Angle", K::kSlider, &S::TransformImageRotation)
          .Range(0, 360)
          .When(Gate::kRotation),
      Control(P::kTransform, "Background Color", K::kColour, &S::ImageRotationBackColor)
          .When(Gate::kRotation),
      Control(P::kTransform, "Image Resize", K::kCheck, &S::DoImageResize),
      Control(P::kTransform, "Image Width", K::kNumber, &S::ImageWidth)
          .Unit(kPixelsPercent, &S::ImageWidthUnit)
          .When(Gate::kResize),
      Control(P::kTransform, "Image Height", K::kNumber, &S::ImageHeight)
          .Unit(kPixelsPercent, &S::ImageHeightUnit)
          .When(Gate::kResize),
      Control(P::kTransform, "Keep Aspect Ratio", K::kCheck, &S::KeepAspectRatio)
          .When(Gate::kResize),
      Control(P::kTransform, "Resize Type", K::kList, &S::ImageResizeType)
          .Values(kResizeTypes)
          .When(Gate::kResize),
      Control(P::kTransform, "Resize Algorithm", K::kList, &S::ImageResizeAlgorithm)
          .Values(kResizeAlgorithms)
          .When(Gate::kResize),
      Control(P::kTransform, "Image Flip Horizontal", K::kCheck, &S::DoImageFlipHorizontal),
      Control(P::kTransform, "Image Flip Vertical", K::kCheck, &S::DoImageFlipVertical),

      Control(P::kAdjustment, "Image Brightness", K::kSlider, &S::ImageBrightness)
          .Range(0, 200, SliderMap::kOffset),
      Control(P::kAdjustment, "Image Contrast", K::kSlider, &S::ImageContrast)
          .Range(0, 200, SliderMap::kOffset),
      Control(P::kAdjustment, "Image Gamma", K::kSlider, &S::ImageGamma)
          .Range(1, 999, SliderMap::kHundredth),
      Control(P::kAdjustment, "Image Invert", K::kCheck, &S::ImageInvert),
      Control(P::kAdjustment, "Image Greyscale", K::kCheck, &S::DoImageGreyscale),
      Control(P::kAdjustment, "Image Threshold", K::kCheck, &S::DoImageThreshold),
      Control(P::kAdjustment, "Threshold Level", K::kSlider, &S::ImageThreshold)
          .Range(0, 255)
          .When(Gate::kThreshold),
      Control(P::kAdjustment, "Image Dither", K::kCheck, &S::DoImageDither),
      Control(P::kAdjustment, "Dither Algorithm", K::kList, &S::ImageDitherAlgorithm)
          .Values(kDither)
          .When(Gate::kDither),

      Control(P::kFrame, "Frame Type", K::kList, &S::DoFrame).Values(kFrameTypes),
      Control(P::kFrame, "Left", K::kNumber, &S::SolidLeft).Unit(kPixels).In(Group::kSolidFrame),
      Control(P::kFrame, "Right", K::kNumber, &S::SolidRight).Unit(kPixels).In(Group::kSolidFrame),
      Control(P::kFrame, "Top", K::kNumber, &S::SolidTop).Unit(kPixels).In(Group::kSolidFrame),
      Control(P::kFrame, "Bottom", K::kNumber, &S::SolidBottom)
          .Unit(kPixels)
          .In(Group::kSolidFrame),
      Control(P::kFrame, "Left Color", K::kColour, &S::SolidLeftColor).In(Group::kSolidFrame),
      Control(P::kFrame, "Right Color", K::kColour, &S::SolidRightColor).In(Group::kSolidFrame),
      Control(P::kFrame, "Top Color", K::kColour, &S::SolidTopColor).In(Group::kSolidFrame),
      Control(P::kFrame, "Bottom Color", K::kColour, &S::SolidBottomColor).In(Group::kSolidFrame),
      Control(P::kFrame, "Opacity", K::kSlider, &S::SolidOpacity)
          .Range(1, 255)
          .In(Group::kSolidFrame),

      Control(P::kWatermark, "Watermark Type", K::kList, &S::DoWatermark).Values(kWatermarkTypes),
      Control(P::kWatermark, "Text", K::kText, &S::WatermarkText).In(Group::kTextWatermark),
      Control(P::kWatermark, "Font", K::kFontList, &S::WatermarkFont)
          .From(Entries::kFonts)
          .In(Group::kTextWatermark),
      Control(P::kWatermark, "Font Size", K::kNumber, &S::FontSize)
          .Unit(kPoints)
          .In(Group::kTextWatermark),
      Control(P::kWatermark, "Font Leading", K::kNumber, &S::FontLeading)
          .Unit(kPixels)
          .In(Group::kTextWatermark),
      Control(P::kWatermark, "Font Color", K::kColourList, &S::FontColor)
          .From(Entries::kFontColors)
          .In(Group::kTextWatermark),
      Control(P::kWatermark, "Font Style", K::kList, &S::FontStyle)
          .Values(kFontStyles)
          .In(Group::kTextWatermark),
      Control(P::kWatermark, "Font Effect", K::kList, &S::FontEffect)
          .Values(kFontEffects)
          .In(Group::kTextWatermark),
      Control(P::kWatermark, "Antialiasing", K::kCheck, &S::TextAntialiasing)
          .In(Group::kTextWatermark),
      Control(P::kWatermark, "Text Alignment", K::kList, &S::TextAlignment)
          .Values(kAlignments)
          .In(Group::kTextWatermark),
      Control(P::kWatermark, "Text Padding", K::kNumber, &S::TextPadding)
          .Unit(kPixels)
          .In(Group::kTextWatermark),
      Control(P::kWatermark, "Text Opacity", K::kSlider, &S::TextOpacity)
          .Range(1, 255)
          .In(Group::kTextWatermark),
      Control(P::kWatermark, "Background Color", K::kColourList, &S::BackColor)
          .From(Entries::kBackColors)
          .In(Group::kTextWatermark),
      Control(P::kWatermark, "Background Opacity", K::kSlider, &S::BackOpacity)
          .Range(1, 255)
          .In(Group::kTextWatermark),
      Control(P::kWatermark, "Boundary", K::kList, &S::TextBoundary)
          .Values(kBoundaries)
          .In(Group::kTextWatermark),
      Control(P::kWatermark, "Position", K::kList, &S::TextPosition)
          .Values(kPositions)
          .In(Group::kTextWatermark),
      Control(P::kWatermark, "X-Offset", K::kNumber, &S::TextXOffset)
          .Unit(kPixels)
          .In(Group::kTextWatermark),
      Control(P::kWatermark, "Y-Offset", K::kNumber, &S::TextYOffset)
          .Unit(kPixels)
          .In(Group::kTextWatermark),
      Control(P::kWatermark, "Rotation Angle", K::kSlider, &S::TextRotation)
          .Range(0, 360)
          .In(Group::kTextWatermark),
      Control(P::kWatermark, "Size", K::kList, &S::TextSize)
          .Values(kSizes)
          .In(Group::kTextWatermark),
      Control(P::kWatermark, "Scale", K::kSlider, &S::TextScale)
          .Range(1, 200)
          .In(Group::kTextWatermark)
          .Scale(),

      Control(P::kWatermark, "Image", K::kImagePath, &S::WatermarkImage).In(Group::kImageWatermark),
      Control(P::kWatermark, "Image Greyscale", K::kCheck, &S::ImageGreyscale)
          .In(Group::kImageWatermark),
      Control(P::kWatermark, "Opacity", K::kSlider, &S::ImageOpacity)
          .Range(1, 255)
          .In(Group::kImageWatermark),
      Control(P::kWatermark, "Boundary", K::kList, &S::ImageBoundary)
          .Values(kBoundaries)
          .In(Group::kImageWatermark),
      Control(P::kWatermark, "Position", K::kList, &S::ImagePosition)
          .Values(kPositions)
          .In(Group::kImageWatermark),
      Control(P::kWatermark, "X-Offset", K::kNumber, &S::ImageXOffset)
          .Unit(kPixels)
          .In(Group::kImageWatermark),
      Control(P::kWatermark, "Y-Offset", K::kNumber, &S::ImageYOffset)
          .Unit(kPixels)
          .In(Group::kImageWatermark),
      Control(P::kWatermark, "Rotation Angle", K::kSlider, &S::WatermarkImageRotation)
          .Range(0, 360)
          .In(Group::kImageWatermark),
      Control(P::kWatermark, "Size", K::kList, &S::ImageSize)
          .Values(kSizes)
          .In(Group::kImageWatermark),
      Control(P::kWatermark, "Scale", K::kSlider, &S::ImageScale)
          .Range(1, 200)
          .In(Group::kImageWatermark)
          .Scale(),

      Control(P::kAdvanced, "Filename Mask", K::kText, &S::FilenameMask),
      Control(P::kAdvanced, "File Timestamp", K::kList, &S::FileTimestamp).Values(kTimestamps),
      Control(P::kAdvanced, "Custom Timestamp", K::kDateTime, &S::CustomTimestamp)
          .When(Gate::kCustomTime),
      Control(P::kAdvanced, "Out Folders History", K::kList, &S::OutFoldersHistory)
          .Values(kFolderHistory),
      Control(P::kAdvanced, "Out Folders Number", K::kSlider, &S::OutFoldersNumber).Range(1, 50),
      Control(P::kAdvanced, "Keep Subfolders", K::kCheck, &S::KeepSubfolders),
  };
  // The finished table: the fixed rows, then one group per output format with a depth field, then
  // the remaining pages.
  t.insert(t.end(), rest.begin(), rest.end());
  return t;
}

// SettingsField is a variant of member pointers; std::visit picks the member's own type, so the
// assignment copies that one member of whatever type it has.
void CopyField(const SettingsField& field, const Settings& from, Settings& to) {
  std::visit([&](auto member) { to.*member = from.*member; }, field);
}

// Only spaces and tabs are trimmed; line breaks stay. The result views the caller's text, so it
// must not outlive it.
std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

// The table is built on the first call and then lives for the whole program, so the row pointers
// that RowsOf returns stay valid; the initialisation of a function-local static is thread-safe in
// C++.
std::span<const PageRow> PageTable() {
  static const std::vector<PageRow> table = BuildTable();
  return table;
}

// Returns pointers into the static table, in table order, for the rows of one page; a page with no
// rows gives an empty vector.
std::vector<const PageRow*> RowsOf(PageId page) {
  std::vector<const PageRow*> rows;
  for (const PageRow& row : PageTable()) {
    if (row.page == page) rows.push_back(&row);
  }
  return rows;
}

// The group decides visibility: kPage rows always show, format groups show while the draft's
// chosen format equals the row's format, and frame and watermark groups follow the type lists. For
// example, DoWatermark 2 shows the image watermark rows and hides the text watermark rows.
bool RowShown(const PageRow& row, const Settings& d) {
  bool shown = true;
  switch (row.group) {
    case Group::kPage:
      break;
    case Group::kInputFormat:
      shown = d.InputFormat == row.format;
      break;
    case Group::kOutputFormat:
      shown = d.OutputFormat == row.format;
      break;
    case Group::kSolidFrame:
      shown = d.DoFrame == 1;
      break;
    case Group::kTextWatermark:
      shown = d.DoWatermark == 1;
      break;
    case Group::kImageWatermark:
      shown = d.DoWatermark == 2;
      break;
  }
  // A Scale row also needs its own group's Size to be 1: TextSize for text watermark rows and
  // ImageSize for the rest.
  if (row.scale) {
    shown = shown && (row.group == Group::kTextWatermark ? d.TextSize : d.ImageSize) == 1;
  }
  return shown;
}

// Enablement is separate from visibility: a gated row can be shown yet report false while its
// switch is off, for example Threshold Level while DoImageThreshold is 0.
bool RowEnabled(const PageRow& row, const Settings& d) {
  switch (row.gate) {
    case Gate::kNone:
      return true;
    case Gate::kRotation:
      return d.DoImageRotation != 0;
    case Gate::kResize:
      return d.DoImageResize != 0;
    case Gate::kThreshold:
      return d.DoImageThreshold != 0;
    case Gate::kDither:
      return d.DoImageDither != 0;
    case Gate::kRawDimensions:
      // RAWLoadAs 1 or 2 enables Header Size, Image Width and Image Height; with any other value,
      // 0 included, they report disabled.
      return d.RAWLoadAs == 1 || d.RAWLoadAs == 2;
    case Gate::kRawToneMapping:
      return d.RAWLoadAs == 4 || d.RAWLoadAs == 5;
    case Gate::kCustomTime:
      return d.FileTimestamp == 2;
  }
  // Reached only for a gate value that none of the cases name.
  return true;
}

// The spin box shows the stored value, so an offset slider with track 0..200 gets a spin range of
// -100..100; hundredth sliders keep their track range, since their text is parsed apart in
// TrackFromSpinText.
SpinRange SpinRangeOf(const PageRow& row) {
  if (row.map == SliderMap::kOffset) return {row.min - 100, row.max - 100};
  return {row.min, row.max};
}

// Maps a stored value to a track position: brightness -30 gives 70, gamma 1.5 gives 150. A
// non-finite result falls back to the minimum, and the rounded position is clamped, so a gamma of
// 12 gives 1200 and is clamped to 999.
int TrackFromValue(const PageRow& row, double value) {
  double position = value;
  if (row.map == SliderMap::kOffset) position = value + 100;
  if (row.map == SliderMap::kHundredth) position = value * 100;
  if (!std::isfinite(position)) position = row.min;
  return static_cast<int>(std::clamp<double>(std::lround(position), row.min, row.max));
}

// The inverse of TrackFromValue without clamping: offset track 70 gives -30 and hundredth track
// 150 gives 1.5.
double ValueFromTrack(const PageRow& row, int position) {
  if (row.map == SliderMap::kOffset) return position - 100;
  if (row.map == SliderMap::kHundredth) return position / 100.0;
  return position;
}

// Hundredth sliders show two decimals, track 150 as "1.50"; the others show the integer value,
// offset track 70 as "-30".
std::string SpinTextOf(const PageRow& row, int position) {
  if (row.map == SliderMap::kHundredth) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", position / 100.0);
    return buffer;
  }
  return std::to_string(static_cast<int>(ValueFromTrack(row, position)));
}

// Turns typed spin text into a track position, always within the row's range.
int TrackFromSpinText(const PageRow& row, std::string_view text) {
  text = Trimmed(text);
  const SpinRange spin = SpinRangeOf(row);
  if (row.map == SliderMap::kHundredth) {
    double value = 0;
    // std::from_chars stops at the first character it cannot read, so "1.5x" reads as 1.5; a
    // leading '+' is rejected and counts as a failure.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Failed or non-finite input becomes 0, which the clamp below raises to the range minimum, 1
    // for gamma.
    if (error != std::errc() || !std::isfinite(value)) value = 0;
    (void)end;
    const double position = std::round(value * 100);
    return static_cast<int>(std::clamp<double>(position, spin.min, spin.max));
  }
  // Other text goes through NumberFromText and is clamped in stored-value terms; for an offset row
  // "-30" stays -30 and becomes track 70, while "500" clamps to 100 and becomes track 200.
  const int value = std::clamp<int32_t>(NumberFromText(text), spin.min, spin.max);
  return row.map == SliderMap::kOffset ? value + 100 : value;
}

// Reads a whole signed 32-bit integer after trimming and one optional '+'; empty text, trailing
// characters as in "12px" and numbers outside the int32 range all give 0.
int32_t NumberFromText(std::string_view text) {
  text = Trimmed(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int32_t value = 0;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, value);
  return error == std::errc() && end == last ? value : 0;
}

// Drops tabs, carriage returns and line feeds anywhere in the text, so " a\nb " becomes "ab";
// spaces inside the text are kept.
std::string CleanedText(std::string_view text) {
  std::string cleaned;
  for (char c : Trimmed(text)) {
    if (c != '\t' && c != '\r' && c != '\n') cleaned += c;
  }
  // Blanks that stood before a removed line break may now end the text.
  return std::string(Trimmed(cleaned));
}

// Entry 0 is always the given auto text, followed by the format's depths from its comma-separated
// list; a format that is not built in gives only the auto entry.
std::vector<std::string> DepthEntries(std::string_view format, std::string_view auto_text) {
  std::vector<std::string> entries{std::string(auto_text)};
  for (const OutputFormatRow& row : BuiltInOutputFormats()) {
    if (row.key != format) continue;
    for (const std::string& depth : CommaItems(row.depths)) entries.push_back(depth);
    break;
  }
  return entries;
}

// Depth 0 always maps to entry 0; other depths are matched as text from entry 1 on, so with
// entries {auto, "8", "24"} depth 24 is entry 2 and depth 16 gives no entry.
std::optional<int> DepthEntryOf(const std::vector<std::string>& entries, int32_t depth) {
  if (depth == 0) return 0;
  const std::string text = std::to_string(depth);
  for (size_t i = 1; i < entries.size(); ++i) {
    if (entries[i] == text) return static_cast<int>(i);
  }
  return std::nullopt;
}

// Entry 0 and any entry out of range both give depth 0; other entries are read back with
// NumberFromText.
int32_t DepthOfEntry(const std::vector<std::string>& entries, int entry) {
  if (entry <= 0 || static_cast<size_t>(entry) >= entries.size()) return 0;
  return NumberFromText(entries[entry]);
}

// Splits on commas and keeps trimmed items that are not empty: "a, ,b," gives {"a", "b"} and ""
// gives nothing.
std::vector<std::string> CommaItems(std::string_view list) {
  std::vector<std::string> items;
  size_t start = 0;
  // The loop runs while start is at most the size, so the item after the last comma is still read;
  // a missing comma is treated as one at the end of the text.
  while (start <= list.size()) {
    const size_t comma = std::min(list.find(',', start), list.size());
    const std::string_view item = Trimmed(list.substr(start, comma - start));
    if (!item.empty()) items.emplace_back(item);
    start = comma + 1;
  }
  return items;
}

// An existing entry matches when its parsed colour written back by ColorToHex equals hex exactly,
// so hex is expected in that same form; otherwise hex is appended to both the entries and the
// comma list, and its new index is returned.
int ChooseListColour(std::string& list, std::vector<std::string>& entries, std::string_view hex) {
  for (size_t i = 0; i < entries.size(); ++i) {
    if (ColorToHex(ParseHexColor(entries[i])) == hex) return static_cast<int>(i);
  }
  entries.emplace_back(hex);
  list.append(",").append(hex);
  return static_cast<int>(entries.size() - 1);
}

// Commas are removed from the chosen name because the fonts setting is comma-separated; a name
// that is empty after trimming is returned as is and changes nothing.
std::string ChooseFont(std::string& fonts, std::vector<std::string>& entries,
                       std::string_view chosen) {
  std::string name;
  for (char c : chosen) {
    if (c != ',') name += c;
  }
  name = std::string(Trimmed(name));
  if (name.empty()) return name;
  const std::vector<std::string> listed = CommaItems(fonts);
  // The fonts string and the entries are checked separately, so each gains the name only when it
  // does not have it yet.
  if (std::find(listed.begin(), listed.end(), name) == listed.end()) {
    fonts.append(",").append(name);
  }
  if (std::find(entries.begin(), entries.end(), name) == entries.end()) entries.push_back(name);
  return name;
}

// Matches the kFontStyles order: regular 0, bold 1, italic 2, bold and italic 3.
int FontStyleEntry(bool bold, bool italic) {
  return (bold ? 1 : 0) + (italic ? 2 : 0);
}

// Builds a file-chooser filter of label|patterns pairs: first the all-supported label with every
// pattern joined by ';', then one pair per image type, then all files with *.*.
std::string WatermarkImageFilter(std::string_view all_supported, std::string_view all_files) {
  struct Type {
    std::string_view label, patterns;
  };
  constexpr Type kTypes[] = {{"Portable Network Graphics", "*.png"},
                             {"Windows or OS/2 Bitmap", "*.bmp;*.rle;*.dib"},
                             {"JPEG File", "*.jpg;*.jpeg;*.jpe;*.jif"}};
  std::string all;
  for (const Type& type : kTypes) {
    if (!all.empty()) all += ";";
    all += type.patterns;
  }
  std::string filter = std::string(all_supported) + "|" + all;
  for (const Type& type : kTypes) {
    filter.append("|").append(type.label).append("|").append(type.patterns);
  }
  filter.append("|").append(all_files).append(" (*.*)|*.*");
  return filter;
}

// A theme change outranks a size change: when both change, the result is 1.
int PendingRefreshFor(const Settings& before, const Settings& after) {
  if (before.UITheme != after.UITheme) return 1;
  if (before.UISize != after.UISize) return 2;
  return 0;
}

// Copies the field and unit field of every table row from the draft; rows without a field, such as
// the PCX compression list, copy nothing.
void StoreDialogFields(const Settings& draft, Settings& s) {
  for (const PageRow& row : PageTable()) {
    if (row.field) CopyField(*row.field, draft, s);
    if (row.unit_field) CopyField(*row.unit_field, draft, s);
  }
  // The font and colour lists grow while the dialog is open.
  s.Fonts = draft.Fonts;
  s.FontColors = draft.FontColors;
  s.BackColors = draft.BackColors;
  s.Language = "en";
  // Colour correction is on when any adjustment is off its neutral value: brightness 0, contrast
  // 0, gamma at 100 hundredths and invert off. Gamma is compared after rounding, so 1.004 still
  // counts as neutral.
  const bool corrected = s.ImageBrightness != 0 || s.ImageContrast != 0 ||
                         std::lround(s.ImageGamma * 100) != 100 || s.ImageInvert != 0;
  s.DoImageColorCorrection = corrected ? 1 : 0;
}

// Restores the defaults for everything except the recent output folders, the recent files and the
// window's maximised flag and geometry, which are copied back from the record as it was before.
void ResetToDefaults(Settings& s, const EnabledFormats& formats) {
  const Settings kept = s;
  ApplyDefaults(s, formats, /*command_line=*/false);
  s.RecentOutFolders = kept.RecentOutFolders;
  s.RecentFiles = kept.RecentFiles;
  s.IsMaximized = kept.IsMaximized;
  s.X = kept.X;
  s.Y = kept.Y;
  s.Width = kept.Width;
  s.Height = kept.Height;
}

}  // namespace pictavo::gui
