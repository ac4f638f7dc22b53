// The preferences dialog's page table and its plain rules: every row names a
// setting of the field table with the control and entries the dialog shows
// for it, every editable setting has its row, and the trackbar, spin box,
// list and store mappings hold without a display.

#include "gui/preferences/page_table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "formats/format_tables.h"
#include "settings/ini_file.h"
#include "settings/settings_file.h"

namespace pictavo::gui {
namespace {

using K = ControlKind;
using P = PageId;

// Builds the "group/key" text of a field from its settings-table row, the same form that the
// Expected rows and the not_edited and kept sets use. For example, the JPG quality field is
// expected to give "Output/JPG Quality".
std::string FieldKey(const SettingsField& field) {
  const SettingsFieldRow& row = FieldRowOf(field);
  return std::string(row.group) + "/" + std::string(row.key);
}

// A row with no field stands for a list that is never stored and reads as "-". The pcx Compression
// row, whose only entry is "RLE", is the one Expected row that wants this.
std::string KeyOf(const PageRow& row) {
  return row.field ? FieldKey(*row.field) : "-";
}

// Only list and number rows report entries, so the Expected rows for checks, sliders, colours and
// texts leave values empty. A unit field is added as a last entry, "unit: group/key". For example,
// Image Width gives {"Pixels", "Percent", "unit: Transform/Image Width Unit"}.
std::vector<std::string> ValuesOf(const PageRow& row) {
  if (row.kind != K::kList && row.kind != K::kNumber) return {};
  std::vector<std::string> values(row.keys.begin(), row.keys.end());
  if (row.unit_field) values.push_back("unit: " + FieldKey(*row.unit_field));
  return values;
}

// One row as the first test wants it. Because values and shown have defaults, a row on a page with
// no switch can stop its initialiser at the key.
struct Expected {
  P page;
  std::string label;
  K kind;
  std::string key;  // group/key of the settings file; "-" for a list never stored
  std::vector<std::string> values = {};
  std::string shown = "";  // the group's switch: "input psd", "output jpg", "frame", ...
};

// Turns a row's group and format into the same text Expected::shown holds. Page rows give "". A
// scale row appends " scale", so the text watermark's Scale row gives "text scale". The switch has
// no default, so a Group value with no case here yields "".
std::string ShownOf(const PageRow& row) {
  std::string shown;
  switch (row.group) {
    case Group::kPage:
      break;
    case Group::kInputFormat:
      shown = "input " + std::string(row.format);
      break;
    case Group::kOutputFormat:
      shown = "output " + std::string(row.format);
      break;
    case Group::kSolidFrame:
      shown = "frame";
      break;
    case Group::kTextWatermark:
      shown = "text";
      break;
    case Group::kImageWatermark:
      shown = "image";
      break;
  }
  if (row.scale) shown += " scale";
  return shown;
}

// These lists are shared by several rows. The GIF, ICO and TIFF frame-loading rows all use
// kFrameLoading. The text and image watermark rows share the boundary and position entries.
const std::vector<std::string> kFrameLoading = {"All Frames", "First Frame", "Middle Frame",
                                                "Last Frame", "Random Frame"};
const std::vector<std::string> kBoundaries = {"Bound Image", "Bound Frame"};
const std::vector<std::string> kPositions = {"Top-Left",    "Top-Center",    "Top-Right",
                                             "Middle-Left", "Middle-Center", "Middle-Right",
                                             "Bottom-Left", "Bottom-Center", "Bottom-Right"};

// The dialog's rows as the preferences pages list them, page by page.
std::vector<Expected> ExpectedRows() {
  // The first test compares these rows with PageTable() index by index. The order must therefore
  // be the table's: general, interface and input rows, then the output format list, then each
  // format's group, then the rest.
  std::vector<Expected> rows = {
      {P::kGeneral, "Language", K::kList, "General/Language"},
      {P::kGeneral,
       "Check for Updates",
       K::kList,
       "General/Update Range",
       {"Every day", "Every week", "Every month", "Every 3 months", "Every 6 months", "Never"}},
      {P::kGeneral, "Save window position", K::kCheck, "General/Save Window Position"},
      {P::kInterface, "UI Theme", K::kList, "Interface/UI Theme"},
      {P::kInterface,
       "UI Size",
       K::kList,
       "Interface/UI Size",
       {"Small", "Medium", "Large", "Extra Large", "Huge"}},
      {P::kInput, "Input Format", K::kList, "Input/Format"},
      {P::kInput, "Load As", K::kList, "Input/DDS Load As", {"Auto", "BGRA", "RGBA"}, "input dds"},
      {P::kInput, "Frame Loading", K::kList, "Input/GIF Frame Loading", kFrameLoading, "input gif"},
      {P::kInput, "Frame Loading", K::kList, "Input/ICO Frame Loading", kFrameLoading, "input ico"},
      {P::kInput,
       "Color Mode",
       K::kList,
       "Input/PSD Color Mode",
       {"RGB", "CMYK", "LAB"},
       "input psd"},
      {P::kInput,
       "Load As",
       K::kList,
       "Input/RAW Load As",
       {"Auto", "RGB8", "RGB16", "RGB24", "RGB48HS", "RGB48"},
       "input raw"},
      {P::kInput, "Header Size", K::kNumber, "Input/RAW Header Size", {"Bytes"}, "input raw"},
      {P::kInput, "Image Width", K::kNumber, "Input/RAW Image Width", {"Pixels"}, "input raw"},
      {P::kInput, "Image Height", K::kNumber, "Input/RAW Image Height", {"Pixels"}, "input raw"},
      {P::kInput,
       "Tone Mapping",
       K::kList,
       "Input/RAW Tone Mapping",
       {"None", "Linear", "Adaptive Logarithmic", "DR Reduction", "Gradient Domain"},
       "input raw"},
      {P::kInput, "Frame Loading", K::kList, "Input/TIFF Frame Loading", kFrameLoading,
       "input tiff"},
      {P::kOutput, "Output Format", K::kList, "Output/Format"},
  };
  // Every output format's group starts with its bit depth.
  const std::map<std::string, std::vector<Expected>> options = {
      {"bmp",
       {{P::kOutput, "Compression", K::kList, "Output/BMP Compression", {"None", "RLE"}},
        {P::kOutput, "Color Table", K::kList, "Output/BMP Color Table", {"Auto", "Exact"}}}},
      {"exr",
       {{P::kOutput,
         "Compression",
         K::kList,
         "Output/EXR Compression",
         {"None", "ZIP", "PIZ", "PXR24", "B44"}}}},
      {"jpg",
       {{P::kOutput, "Image Quality", K::kSlider, "Output/JPG Quality"},
        {P::kOutput,
         "Chroma Subsampling",
         K::kList,
         "Output/JPG Chroma",
         {"None", "Low", "Medium", "High"}},
        {P::kOutput,
         "Save As",
         K::kList,
         "Output/JPG Save As",
         {"Baseline Standard", "Baseline Simple", "Baseline Optimized", "Progressive"}}}},
      {"pcx", {{P::kOutput, "Compression", K::kList, "-", {"RLE"}}}},
      {"png",
       {{P::kOutput,
         "Compression",
         K::kList,
         "Output/PNG Compression",
         {"None", "ZLIB1", "ZLIB6", "ZLIB9"}},
        {P::kOutput, "Interlaced", K::kCheck, "Output/PNG Interlaced"}}},
      {"tga", {{P::kOutput, "Compression", K::kList, "Output/TGA Compression", {"None", "RLE"}}}},
      {"tiff",
       {{P::kOutput,
         "Compression",
         K::kList,
         "Output/TIFF Compression",
         {"None", "CCITTFAX3", "CCITTFAX4", "PACKBITS", "DEFLATE", "ADOBEDEFLATE", "LZW", "JPEG",
          "LOGLUV"}},
        {P::kOutput, "Color Mode", K::kList, "Output/TIFF Color Mode", {"RGB", "CMYK"}}}},
      {"webp", {{P::kOutput, "Image Quality", K::kSlider, "Output/WEBP Quality"}}},
  };
  // Each output format in this order gets a Bits Per Pixel row, followed by its options from the
  // map. A format absent from the map, such as dds or gif, has only the depth row. Moving a name
  // here moves its rows in the expected order.
  for (const std::string format :
       {"bmp", "dds", "exr", "gif", "hdr", "ico", "j2k", "jng",  "jp2",  "jpg",  "jxr", "pbm",
        "pcx", "pfm", "pgm", "png", "ppm", "psd", "tga", "tiff", "wbmp", "webp", "xpm"}) {
    // Upper-cases the name to build the key, so "tiff" gives "Output/TIFF BPP". The cast to
    // unsigned char keeps std::toupper defined for bytes above 127.
    std::string upper;
    for (char c : format) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The depth rows carry no keys of their own, so values stays {} even though the kind is a
    // list.
    rows.push_back({P::kOutput,
                    "Bits Per Pixel",
                    K::kList,
                    "Output/" + upper + " BPP",
                    {},
                    "output " + format});
    // The map's rows leave shown empty. Each copy takes "output <format>" so it is grouped under
    // that format's switch.
    if (const auto found = options.find(format); found != options.end()) {
      // Taken by value, so the const map entries are never changed and each pushed row is a fresh
      // copy.
      for (Expected row : found->second) {
        row.shown = "output " + format;
        rows.push_back(row);
      }
    }
  }
  // Transform, adjustment, frame, watermark and advanced rows come after every output group, in
  // page order.
  const std::vector<Expected> rest = {
      {P::kTransform, "Image Rotation", K::kCheck, "Transform/Do Image Rotation"},
      {P::kTransform,
       "Rotation Type",
       K::kList,
       "Transform/Image Rotation Type",
       {"Simple Rotation", "Advanced Rotation"}},
      {P::kTransform, "Rotation Angle", K::kSlider, "Transform/Image Rotation"},
      {P::kTransform, "Background Color", K::kColour, "Transform/Image Rotation Back Color"},
      {P::kTransform, "Image Resize", K::kCheck, "Transform/Do Image Resize"},
      {P::kTransform,
       "Image Width",
       K::kNumber,
       "Transform/Image Width",
       {"Pixels", "Percent", "unit: Transform/Image Width Unit"}},
      {P::kTransform,
       "Image Height",
       K::kNumber,
       "Transform/Image Height",
       {"Pixels", "Percent", "unit: Transform/Image Height Unit"}},
      {P::kTransform, "Keep Aspect Ratio", K::kCheck, "Transform/Keep Aspect Ratio"},
      {P::kTransform,
       "Resize Type",
       K::kList,
       "Transform/Image Resize Type",
       {"All Images", "Large Images"}},
      {P::kTransform,
       "Resize Algorithm",
       K::kList,
       "Transform/Image Resize Algorithm",
       {"Box", "Bilinear", "Bspline", "Bicubic", "Catmullrom", "Lanczos"}},
      {P::kTransform, "Image Flip Horizontal", K::kCheck, "Transform/Do Image Flip Horizontal"},
      {P::kTransform, "Image Flip Vertical", K::kCheck, "Transform/Do Image Flip Vertical"},
      {P::kAdjustment, "Image Brightness", K::kSlider, "Adjustment/Image Brightness"},
      {P::kAdjustment, "Image Contrast", K::kSlider, "Adjustment/Image Contrast"},
      {P::kAdjustment, "Image Gamma", K::kSlider, "Adjustment/Image Gamma"},
      {P::kAdjustment, "Image Invert", K::kCheck, "Adjustment/Image Invert"},
      {P::kAdjustment, "Image Greyscale", K::kCheck, "Adjustment/Do Image Greyscale"},
      {P::kAdjustment, "Image Threshold", K::kCheck, "Adjustment/Do Image Threshold"},
      {P::kAdjustment, "Threshold Level", K::kSlider, "Adjustment/Image Threshold"},
      {P::kAdjustment, "Image Dither", K::kCheck, "Adjustment/Do Image Dither"},
      {P::kAdjustment,
       "Dither Algorithm",
       K::kList,
       "Adjustment/Image Dither Algorithm",
       {"FS", "Bayer4", "Bayer8", "Bayer16", "Cluster6", "Cluster8", "Cluster16"}},
      {P::kFrame, "Frame Type", K::kList, "Frame/Do Frame", {"None", "Frame Solid"}},
      {P::kFrame, "Left", K::kNumber, "Frame/Solid Left", {"Pixels"}, "frame"},
      {P::kFrame, "Right", K::kNumber, "Frame/Solid Right", {"Pixels"}, "frame"},
      {P::kFrame, "Top", K::kNumber, "Frame/Solid Top", {"Pixels"}, "frame"},
      {P::kFrame, "Bottom", K::kNumber, "Frame/Solid Bottom", {"Pixels"}, "frame"},
      {P::kFrame, "Left Color", K::kColour, "Frame/Solid Left Color", {}, "frame"},
      {P::kFrame, "Right Color", K::kColour, "Frame/Solid Right Color", {}, "frame"},
      {P::kFrame, "Top Color", K::kColour, "Frame/Solid Top Color", {}, "frame"},
      {P::kFrame, "Bottom Color", K::kColour, "Frame/Solid Bottom Color", {}, "frame"},
      {P::kFrame, "Opacity", K::kSlider, "Frame/Solid Opacity", {}, "frame"},
      {P::kWatermark,
       "Watermark Type",
       K::kList,
       "Watermark/Do Watermark",
       {"None", "Watermark Text", "Watermark Image"}},
      {P::kWatermark, "Text", K::kText, "Watermark/Text", {}, "text"},
      {P::kWatermark, "Font", K::kFontList, "Watermark/Font", {}, "text"},
      {P::kWatermark, "Font Size", K::kNumber, "Watermark/Font Size", {"Points"}, "text"},
      {P::kWatermark, "Font Leading", K::kNumber, "Watermark/Font Leading", {"Pixels"}, "text"},
      {P::kWatermark, "Font Color", K::kColourList, "Watermark/Font Color", {}, "text"},
      {P::kWatermark,
       "Font Style",
       K::kList,
       "Watermark/Font Style",
       {"Regular", "Bold", "Italic", "Bold Italic"},
       "text"},
      {P::kWatermark,
       "Font Effect",
       K::kList,
       "Watermark/Font Effect",
       {"None", "Underline", "Strikeout"},
       "text"},
      {P::kWatermark, "Antialiasing", K::kCheck, "Watermark/Text Antialiasing", {}, "text"},
      {P::kWatermark,
       "Text Alignment",
       K::kList,
       "Watermark/Text Alignment",
       {"Align Left", "Align Center", "Align Right"},
       "text"},
      {P::kWatermark, "Text Padding", K::kNumber, "Watermark/Text Padding", {"Pixels"}, "text"},
      {P::kWatermark, "Text Opacity", K::kSlider, "Watermark/Text Opacity", {}, "text"},
      {P::kWatermark, "Background Color", K::kColourList, "Watermark/Back Color", {}, "text"},
      {P::kWatermark, "Background Opacity", K::kSlider, "Watermark/Back Opacity", {}, "text"},
      {P::kWatermark, "Boundary", K::kList, "Watermark/Text Boundary", kBoundaries, "text"},
      {P::kWatermark, "Position", K::kList, "Watermark/Text Position", kPositions, "text"},
      {P::kWatermark, "X-Offset", K::kNumber, "Watermark/Text X Offset", {"Pixels"}, "text"},
      {P::kWatermark, "Y-Offset", K::kNumber, "Watermark/Text Y Offset", {"Pixels"}, "text"},
      {P::kWatermark, "Rotation Angle", K::kSlider, "Watermark/Text Rotation", {}, "text"},
      {P::kWatermark, "Size", K::kList, "Watermark/Text Size", {"Fixed"}, "text"},
      {P::kWatermark, "Scale", K::kSlider, "Watermark/Text Scale", {}, "text scale"},
      {P::kWatermark, "Image", K::kImagePath, "Watermark/Image", {}, "image"},
      {P::kWatermark, "Image Greyscale", K::kCheck, "Watermark/Image Greyscale", {}, "image"},
      {P::kWatermark, "Opacity", K::kSlider, "Watermark/Image Opacity", {}, "image"},
      {P::kWatermark, "Boundary", K::kList, "Watermark/Image Boundary", kBoundaries, "image"},
      {P::kWatermark, "Position", K::kList, "Watermark/Image Position", kPositions, "image"},
      {P::kWatermark, "X-Offset", K::kNumber, "Watermark/Image X Offset", {"Pixels"}, "image"},
      {P::kWatermark, "Y-Offset", K::kNumber, "Watermark/Image Y Offset", {"Pixels"}, "image"},
      {P::kWatermark, "Rotation Angle", K::kSlider, "Watermark/Image Rotation", {}, "image"},
      {P::kWatermark, "Size", K::kList, "Watermark/Image Size", {"Fixed"}, "image"},
      {P::kWatermark, "Scale", K::kSlider, "Watermark/Image Scale", {}, "image scale"},
      {P::kAdvanced, "Filename Mask", K::kText, "Advanced/Filename Mask"},
      {P::kAdvanced,
       "File Timestamp",
       K::kList,
       "Advanced/File Timestamp",
       {"Current", "Original", "Custom"}},
      {P::kAdvanced, "Custom Timestamp", K::kDateTime, "Advanced/Custom Timestamp"},
      {P::kAdvanced,
       "Out Folders History",
       K::kList,
       "Advanced/Out Folders History",
       {"Clean On Exit", "Keep Folders"}},
      {P::kAdvanced, "Out Folders Number", K::kSlider, "Advanced/Out Folders Number"},
      {P::kAdvanced, "Keep Subfolders", K::kCheck, "Advanced/Keep Subfolders"},
  };
  rows.insert(rows.end(), rest.begin(), rest.end());
  return rows;
}

TEST(PageTableTest, EveryRowNamesItsSettingControlAndEntries) {
  const std::vector<Expected> expected = ExpectedRows();
  const std::span<const PageRow> table = PageTable();
  // Sizes are compared first and the test stops if they differ. This way the indexed loop never
  // reads past either vector.
  ASSERT_EQ(table.size(), expected.size());
  for (size_t i = 0; i < table.size(); ++i) {
    const PageRow& row = table[i];
    const Expected& want = expected[i];
    // Names the label and key in each failure, so a shifted row is easy to spot.
    SCOPED_TRACE(want.label + " " + want.key);
    EXPECT_EQ(row.page, want.page);
    EXPECT_EQ(row.label, want.label);
    EXPECT_EQ(row.kind, want.kind);
    EXPECT_EQ(KeyOf(row), want.key);
    EXPECT_EQ(ValuesOf(row), want.values);
    EXPECT_EQ(ShownOf(row), want.shown);
  }
}

// The stored type of each field fits the control that edits it.
TEST(PageTableTest, EveryControlEditsAFieldOfItsType) {
  for (const PageRow& row : PageTable()) {
    // Rows with no field, such as pcx Compression, have no stored type to check.
    if (!row.field) continue;
    SCOPED_TRACE(KeyOf(row));
    // The field is a variant of pointers to Settings members. text means a string member and flag
    // means an int8_t member.
    const bool text = std::holds_alternative<std::string Settings::*>(*row.field);
    const bool flag = std::holds_alternative<int8_t Settings::*>(*row.field);
    switch (row.kind) {
      // A list stores a string only when its entries are languages, themes, or input or output
      // formats. Every other list must not store text, so it keeps the chosen entry as a number.
      case K::kList:
        EXPECT_EQ(text, row.entries == Entries::kLanguage || row.entries == Entries::kThemes ||
                            row.entries == Entries::kInputFormats ||
                            row.entries == Entries::kOutputFormats);
        break;
      case K::kCheck:
        EXPECT_TRUE(flag);
        break;
      // Numbers and date-times are both stored as int32_t.
      case K::kNumber:
      case K::kDateTime:
        EXPECT_TRUE(std::holds_alternative<int32_t Settings::*>(*row.field));
        break;
      // Sliders never store text. They store a float exactly when the row maps by hundredths, as
      // gamma does, where track 250 stands for 2.5.
      case K::kSlider:
        EXPECT_FALSE(text);
        EXPECT_EQ(row.map == SliderMap::kHundredth,
                  std::holds_alternative<float Settings::*>(*row.field));
        break;
      case K::kColour:
      case K::kColourList:
      case K::kText:
      case K::kFontList:
      case K::kImagePath:
        EXPECT_TRUE(text);
        break;
    }
    // Unit fields such as Transform/Image Width Unit are int8_t members.
    if (row.unit_field) {
      EXPECT_TRUE(std::holds_alternative<int8_t Settings::*>(*row.unit_field));
    }
  }
}

// Every setting a user edits in the window has exactly one row; those the
// dialog works out or keeps itself have none.
TEST(PageTableTest, EveryEditableSettingHasExactlyOneRow) {
  // Counts the rows naming each key, unit fields included. A key edited from two rows would
  // therefore count 2.
  std::map<std::string, int> rows;
  for (const PageRow& row : PageTable()) {
    if (row.field) ++rows[KeyOf(row)];
    if (row.unit_field) ++rows[FieldKey(*row.unit_field)];
  }
  // Stored settings that have no row because the dialog works them out or keeps them itself.
  const std::set<std::string> not_edited = {"General/CFG",
                                            "General/Update Date",
                                            "Adjustment/Do Image Color Correction",
                                            "Watermark/Fonts",
                                            "Watermark/Font Colors",
                                            "Watermark/Back Colors",
                                            "File/Recent Out Folders",
                                            "File/Recent Files",
                                            "File/CsvDelimiter",
                                            "Privacy/Clean Recent Files"};
  for (const SettingsFieldRow& field : SettingsFieldTable()) {
    // Unstored fields and the whole Window group are skipped. Since rows[key] inserts 0 for an
    // absent key, a stored setting with no row reads 0 and fails unless it is listed in
    // not_edited.
    if (!IsStored(field) || field.group == "Window") continue;
    const std::string key = std::string(field.group) + "/" + std::string(field.key);
    EXPECT_EQ(rows[key], not_edited.count(key) ? 0 : 1) << key;
  }
}

TEST(PageTableTest, SlidersMapTrackbarSpinAndValue) {
  // Finds the row editing a field by comparing member pointers. An absent field falls back to the
  // first row (Language), so the checks below fail on that row rather than reading a dangling
  // reference.
  const auto row_of = [](SettingsField field) -> const PageRow& {
    for (const PageRow& row : PageTable()) {
      if (row.field && *row.field == field) return row;
    }
    return PageTable().front();
  };
  const PageRow& quality = row_of(&Settings::JPGQuality);
  const PageRow& brightness = row_of(&Settings::ImageBrightness);
  const PageRow& gamma = row_of(&Settings::ImageGamma);

  struct Case {
    const PageRow* row;
    std::string typed;
    int position;
    std::string shown;
  };
  // Each case types a spin text, expects a trackbar position, and expects the text shown back for
  // that position. Quality clamps 150 to 100, and 0 or "abc" to 1, and trims spaces. Brightness
  // sits 100 up the track: -100 is 0, 0 is 100, and 250 stops at 200, shown as 100. Gamma counts
  // hundredths: 2.5 is 250, shown "2.50"; 0.004 is 1, shown "0.01"; 12 stops at 999, "9.99".
  const Case cases[] = {
      {&quality, "150", 100, "100"},    {&quality, "0", 1, "1"},
      {&quality, "abc", 1, "1"},        {&quality, " 60 ", 60, "60"},
      {&brightness, "-100", 0, "-100"}, {&brightness, "250", 200, "100"},
      {&brightness, "0", 100, "0"},     {&gamma, "2.5", 250, "2.50"},
      {&gamma, "0.004", 1, "0.01"},     {&gamma, "12", 999, "9.99"},
      {&gamma, "1", 100, "1.00"},       {&gamma, "x", 1, "0.01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.row->label) + " " + c.typed);
    EXPECT_EQ(TrackFromSpinText(*c.row, c.typed), c.position);
    EXPECT_EQ(SpinTextOf(*c.row, c.position), c.shown);
  }
  // The value mappings run both ways. Brightness -30 is track 70 and back, gamma 1.0 is track 100,
  // and a quality of 500 read from a file is clamped to the top position 100.
  EXPECT_EQ(TrackFromValue(brightness, -30), 70);
  EXPECT_EQ(ValueFromTrack(brightness, 70), -30);
  EXPECT_EQ(TrackFromValue(gamma, 1.0), 100);
  EXPECT_DOUBLE_EQ(ValueFromTrack(gamma, 250), 2.5);
  EXPECT_EQ(TrackFromValue(quality, 500), 100);  // a file value beyond the range
  // Brightness's spin box spans -100 to 100. Gamma's minimum is 1.
  EXPECT_EQ(SpinRangeOf(brightness).min, -100);
  EXPECT_EQ(SpinRangeOf(brightness).max, 100);
  EXPECT_EQ(SpinRangeOf(gamma).min, 1);
}

TEST(PageTableTest, NumbersTextsAndDepthsAreStoredAsShown) {
  // A number must be the whole text apart from surrounding spaces. Empty text, a unit suffix like
  // "12px", or a value beyond int32_t's 2147483647 all give 0.
  EXPECT_EQ(NumberFromText("42"), 42);
  EXPECT_EQ(NumberFromText(" -7 "), -7);
  EXPECT_EQ(NumberFromText(""), 0);
  EXPECT_EQ(NumberFromText("12px"), 0);
  EXPECT_EQ(NumberFromText("99999999999"), 0);
  // Tabs, carriage returns and line feeds are dropped wherever they stand, and spaces only at the
  // ends. "Made by\tme" therefore becomes "Made byme", keeping the inner space.
  EXPECT_EQ(CleanedText("  Made by\tme \r\n"), "Made byme");
  EXPECT_EQ(CleanedText("a\nb "), "ab");

  // The depth list starts with the label passed in, followed by jpg's depths 8 and 24. Depth 0
  // maps to that first entry and back. A depth jpg lacks, such as 16, has no entry.
  const std::vector<std::string> jpg = DepthEntries("jpg", "Auto");
  EXPECT_EQ(jpg, (std::vector<std::string>{"Auto", "8", "24"}));
  EXPECT_EQ(DepthEntryOf(jpg, 24), 2);
  EXPECT_EQ(DepthEntryOf(jpg, 0), 0);
  EXPECT_EQ(DepthEntryOf(jpg, 16), std::nullopt);
  EXPECT_EQ(DepthOfEntry(jpg, 0), 0);
  EXPECT_EQ(DepthOfEntry(jpg, 2), 24);
}

TEST(PageTableTest, ChosenColoursAndFontsGrowTheirListsOnlyWhenNew) {
  // Choosing a colour already listed returns its index (FF0000 is 2) and leaves the stored string
  // alone. A new colour is appended to both the comma string and the entries, so 123ABC gets index
  // 3 and the entry count becomes 4.
  std::string colours = "000000,FFFFFF,FF0000";
  std::vector<std::string> entries = CommaItems(colours);
  EXPECT_EQ(ChooseListColour(colours, entries, "FF0000"), 2);
  EXPECT_EQ(colours, "000000,FFFFFF,FF0000");
  EXPECT_EQ(ChooseListColour(colours, entries, "123ABC"), 3);
  EXPECT_EQ(colours, "000000,FFFFFF,FF0000,123ABC");
  EXPECT_EQ(entries.size(), 4u);

  // CommaItems trims the spaces around each name, but the stored string keeps them. Choosing a
  // listed font returns it unchanged. A name holding a comma comes back with the comma removed and
  // is appended with a single comma.
  std::string fonts = "Arial, Tahoma ,Verdana";
  std::vector<std::string> names = CommaItems(fonts);
  EXPECT_EQ(names, (std::vector<std::string>{"Arial", "Tahoma", "Verdana"}));
  EXPECT_EQ(ChooseFont(fonts, names, "Tahoma"), "Tahoma");
  EXPECT_EQ(fonts, "Arial, Tahoma ,Verdana");
  EXPECT_EQ(ChooseFont(fonts, names, "DejaVu Sans, Bold"), "DejaVu Sans Bold");
  EXPECT_EQ(fonts, "Arial, Tahoma ,Verdana,DejaVu Sans Bold");
  EXPECT_EQ(names.back(), "DejaVu Sans Bold");

  // The first flag picks Bold and the second Italic. Both together give 3, matching the Font Style
  // entries Regular, Bold, Italic, Bold Italic.
  EXPECT_EQ(FontStyleEntry(false, false), 0);
  EXPECT_EQ(FontStyleEntry(true, false), 1);
  EXPECT_EQ(FontStyleEntry(false, true), 2);
  EXPECT_EQ(FontStyleEntry(true, true), 3);
}

TEST(PageTableTest, WatermarkImageFilterListsEachTypeAndAllFiles) {
  // Label and pattern pairs are joined by '|'. The first pair lists every type's patterns
  // together, and the given all-files label gets " (*.*)" with the pattern *.*.
  EXPECT_EQ(WatermarkImageFilter("All Supported Files", "All Files"),
            "All Supported Files|*.png;*.bmp;*.rle;*.dib;*.jpg;*.jpeg;*.jpe;*.jif"
            "|Portable Network Graphics|*.png|Windows or OS/2 Bitmap|*.bmp;*.rle;*.dib"
            "|JPEG File|*.jpg;*.jpeg;*.jpe;*.jif|All Files (*.*)|*.*");
}

TEST(PageTableTest, SwitchesShowTheirGroupsAndGatesEnableTheirRows) {
  const auto row_of = [](SettingsField field) -> const PageRow& {
    for (const PageRow& row : PageTable()) {
      if (row.field && *row.field == field) return row;
    }
    return PageTable().front();
  };
  // A default Settings shows the PSD input rows but not the DDS ones, and the JPG rows but not the
  // PNG ones. Frame rows appear once DoFrame is 1. DoWatermark 1 shows text rows, and Text Scale
  // also needs TextSize 1. DoWatermark 2 switches to image rows and hides Text Scale, even though
  // TextSize is still 1.
  Settings draft;
  EXPECT_TRUE(RowShown(row_of(&Settings::PSDColorMode), draft));
  EXPECT_FALSE(RowShown(row_of(&Settings::DDSLoadAs), draft));
  EXPECT_TRUE(RowShown(row_of(&Settings::JPGQuality), draft));
  EXPECT_FALSE(RowShown(row_of(&Settings::PNGInterlaced), draft));
  EXPECT_FALSE(RowShown(row_of(&Settings::SolidTop), draft));
  draft.DoFrame = 1;
  EXPECT_TRUE(RowShown(row_of(&Settings::SolidTop), draft));
  draft.DoWatermark = 1;
  EXPECT_TRUE(RowShown(row_of(&Settings::WatermarkFont), draft));
  EXPECT_FALSE(RowShown(row_of(&Settings::WatermarkImage), draft));
  EXPECT_FALSE(RowShown(row_of(&Settings::TextScale), draft));
  draft.TextSize = 1;
  EXPECT_TRUE(RowShown(row_of(&Settings::TextScale), draft));
  draft.DoWatermark = 2;
  EXPECT_FALSE(RowShown(row_of(&Settings::TextScale), draft));
  EXPECT_TRUE(RowShown(row_of(&Settings::WatermarkImage), draft));

  const PageRow& width = row_of(&Settings::RAWImageWidth);
  const PageRow& tone = row_of(&Settings::RAWToneMapping);
  // These pairs are indexed by RAWLoadAs, following the Load As entries Auto, RGB8, RGB16, RGB24,
  // RGB48HS, RGB48. Width is enabled only for RGB8 and RGB16. Tone mapping is enabled only for the
  // two RGB48 entries. Neither is enabled for Auto or RGB24.
  const std::pair<bool, bool> raw[] = {{false, false}, {true, false}, {true, false},
                                       {false, false}, {false, true}, {false, true}};
  for (int load = 0; load < 6; ++load) {
    draft.RAWLoadAs = load;
    EXPECT_EQ(RowEnabled(width, draft), raw[load].first) << load;
    EXPECT_EQ(RowEnabled(tone, draft), raw[load].second) << load;
  }
  // Image Width is gated by DoImageResize. Custom Timestamp is gated by FileTimestamp 2, the third
  // entry, "Custom".
  EXPECT_FALSE(RowEnabled(row_of(&Settings::ImageWidth), draft));
  draft.DoImageResize = 1;
  EXPECT_TRUE(RowEnabled(row_of(&Settings::ImageWidth), draft));
  EXPECT_FALSE(RowEnabled(row_of(&Settings::CustomTimestamp), draft));
  draft.FileTimestamp = 2;
  EXPECT_TRUE(RowEnabled(row_of(&Settings::CustomTimestamp), draft));
}

TEST(PageTableTest, StoringSetsColourCorrectionAndTheLanguage) {
  struct Case {
    int brightness, contrast;
    float gamma;
    int invert;
    int corrected;
  };
  // Colour correction is expected on whenever brightness or contrast is non-zero, gamma differs
  // from 1.0, or invert is set. Each case starts the settings at the opposite value, so a store
  // that left the flag untouched would fail.
  const Case cases[] = {{0, 0, 1.0f, 0, 0},
                        {5, 0, 1.0f, 0, 1},
                        {0, -5, 1.0f, 0, 1},
                        {0, 0, 1.01f, 0, 1},
                        {0, 0, 1.0f, 1, 1}};
  for (const Case& c : cases) {
    Settings draft, settings;
    draft.Language = "de";
    draft.ImageBrightness = c.brightness;
    draft.ImageContrast = c.contrast;
    draft.ImageGamma = c.gamma;
    draft.ImageInvert = static_cast<int8_t>(c.invert);
    settings.DoImageColorCorrection = static_cast<int8_t>(1 - c.corrected);
    StoreDialogFields(draft, settings);
    EXPECT_EQ(settings.DoImageColorCorrection, c.corrected) << c.brightness << " " << c.gamma;
    // After storing, the language is expected to read "en", even though the draft holds "de".
    EXPECT_EQ(settings.Language, "en");
  }
  // Equal settings need no refresh (0). A UI size change gives 2. A theme change as well gives 1,
  // so the theme's value wins when both differ.
  Settings before, after;
  EXPECT_EQ(PendingRefreshFor(before, after), 0);
  after.UISize = 3;
  EXPECT_EQ(PendingRefreshFor(before, after), 2);
  after.UITheme = "other";
  EXPECT_EQ(PendingRefreshFor(before, after), 1);
}

// Defaults gives every setting the value a settings file without the key
// gives it, except the version and what the dialog does not edit.
TEST(PageTableTest, DefaultsRestoresEveryFieldsFileDefault) {
  // Parsing an empty settings file gives each field the value it takes when its key is absent.
  // These are the values the reset is compared with.
  const EnabledFormats formats = EnabledFormatsOf(FormatTables{});
  Settings file_defaults;
  ApplySettingsFile(IniFile::Parse(""), file_defaults, formats);

  Settings changed;
  // Every field in the table is set away from its default: strings to "changed", and int8_t,
  // int32_t and float members to 7 through the cast.
  for (const SettingsFieldRow& row : SettingsFieldTable()) {
    std::visit(
        [&](auto member) {
          using Value = std::remove_cvref_t<decltype(changed.*member)>;
          if constexpr (std::is_same_v<Value, std::string>) {
            changed.*member = "changed";
          } else {
            changed.*member = static_cast<Value>(7);
          }
        },
        row.field);
  }
  // SettingsPath is expected to survive the reset unchanged.
  changed.SettingsPath = "/tmp/config.ini";
  ResetToDefaults(changed, formats);

  // These keys are skipped by the loop below. The last four checks confirm part of that: the
  // recent folders and the window width keep their changed values, while CFG ends at 19 rather
  // than staying at 7.
  const std::set<std::string> kept = {"General/CFG",
                                      "General/Update Date",
                                      "Advanced/Custom Timestamp",
                                      "Window/X",
                                      "Window/Y",
                                      "Window/Width",
                                      "Window/Height",
                                      "Window/IsMaximized",
                                      "File/Recent Out Folders",
                                      "File/Recent Files"};
  for (const SettingsFieldRow& row : SettingsFieldTable()) {
    if (!IsStored(row)) continue;
    const std::string key = std::string(row.group) + "/" + std::string(row.key);
    if (kept.count(key)) continue;
    std::visit([&](auto member) { EXPECT_EQ(changed.*member, file_defaults.*member) << key; },
               row.field);
  }
  EXPECT_EQ(changed.CFG, 19);
  EXPECT_EQ(changed.RecentOutFolders, "changed");
  EXPECT_EQ(changed.Width, 7);
  EXPECT_EQ(changed.SettingsPath, "/tmp/config.ini");
}

}  // namespace
}  // namespace pictavo::gui
