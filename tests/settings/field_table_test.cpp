#include "settings/field_table.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "platform/ascii_text.h"

namespace pictavo {
namespace {

using S = Settings;

// A key written twice, or in no group the writer knows, would be lost: the
// reader matches keys ignoring ASCII case and takes the first.
TEST(SettingsFieldTableTest, EveryStoredKeyIsWrittenInAKnownGroupOnce) {
  const std::set<std::string_view> groups(SettingsFileGroups().begin(), SettingsFileGroups().end());
  std::set<std::pair<std::string, std::string>> keys;
  for (const SettingsFieldRow& row : SettingsFieldTable()) {
    if (!IsStored(row)) continue;
    EXPECT_TRUE(groups.count(row.group)) << row.key;
    EXPECT_TRUE(keys.insert({UpperAscii(row.group), UpperAscii(row.key)}).second) << row.key;
    // Only the options of one format are written when their format is enabled.
    EXPECT_EQ(row.write == FileWrite::kFormatEnabled, !row.format.empty()) << row.key;
  }
}

// The echo's format block and the depth lookup take the first row of each
// output format for its depth.
TEST(SettingsFieldTableTest, EachOutputFormatBeginsWithItsOneDepthRow) {
  std::set<std::string_view> formats;
  for (const SettingsFieldRow& row : SettingsFieldTable()) {
    if (row.group == "Output" && !row.format.empty()) formats.insert(row.format);
  }
  EXPECT_EQ(formats.size(), 23u);
  for (std::string_view format : formats) {
    const std::vector<const SettingsFieldRow*> rows = FormatFieldRows("Output", format);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front()->role, FormatRole::kDepth) << format;
    for (size_t i = 1; i < rows.size(); ++i) EXPECT_NE(rows[i]->role, FormatRole::kDepth) << format;
  }
  EXPECT_TRUE(FormatFieldRows("Output", "JPG").empty());  // keys compare exactly
}

// ApplyLongOption stores a switch value and a keyword number only in the
// integer fields; anywhere else they would be dropped without a word.
TEST(SettingsFieldTableTest, SwitchesAndKeywordsSetIntegerFields) {
  for (const SettingsFieldRow& row : SettingsFieldTable()) {
    const bool integer = std::holds_alternative<int8_t S::*>(row.field) ||
                         std::holds_alternative<int32_t S::*>(row.field);
    if (row.option.is_switch) {
      EXPECT_TRUE(std::holds_alternative<int8_t S::*>(row.field)) << row.option.name;
    }
    if (row.keywords) {
      EXPECT_TRUE(integer) << row.key << row.option.name;
    }
  }
}

TEST(SettingsFieldTableTest, FindsTheRowOfAField) {
  EXPECT_EQ(FieldRowOf(&S::JPGQuality).key, "JPG Quality");
  EXPECT_EQ(FieldRowOf(&S::TransformImageRotation).group, "Transform");
  EXPECT_EQ(FieldRowOf(&S::WatermarkImageRotation).group, "Watermark");
  EXPECT_EQ(FieldRowOf(&S::ColourManagement).option.name, "--COLOUR-MANAGEMENT");
  EXPECT_FALSE(IsStored(FieldRowOf(&S::MaxMemory)));
}

TEST(EchoValueTest, WritesEachTypeAsTheEchoShowsIt) {
  struct Case {
    SettingsField field;
    std::function<void(Settings&)> set;
    const char* expected;
  };
  const Case cases[] = {
      {&S::JPGQuality, [](Settings& s) { s.JPGQuality = 80; }, "80"},
      {&S::OutFoldersNumber, [](Settings& s) { s.OutFoldersNumber = -1; }, "-1"},
      {&S::ImageGamma, [](Settings& s) { s.ImageGamma = 1.5f; }, "1.50"},
      {&S::ImageGamma, [](Settings& s) { s.ImageGamma = 0.01f; }, "0.01"},
      {&S::WatermarkText, [](Settings& s) { s.WatermarkText = " a %n% "; }, " a %n% "},
      // Keyword fields show their word; one number, three formats' words.
      {&S::ImageWidthUnit, [](Settings& s) { s.ImageWidthUnit = 1; }, "percent"},
      {&S::DoWatermark, [](Settings& s) { s.DoWatermark = 2; }, "image"},
      {&S::PNGCompression, [](Settings& s) { s.PNGCompression = 1; }, "zlib1"},
      {&S::TIFFCompression, [](Settings& s) { s.TIFFCompression = 1; }, "ccittfax3"},
      {&S::BMPCompression, [](Settings& s) { s.BMPCompression = 1; }, "rle"},
      {&S::PSDColorMode, [](Settings& s) { s.PSDColorMode = 2; }, "lab"},
      // A number without a word shows nothing.
      {&S::TextPosition, [](Settings& s) { s.TextPosition = 9; }, ""},
      {&S::EXRCompression, [](Settings& s) { s.EXRCompression = 5; }, ""},
  };
  for (const Case& c : cases) {
    Settings settings;
    c.set(settings);
    const SettingsFieldRow& row = FieldRowOf(c.field);
    EXPECT_EQ(EchoValue(settings, row), c.expected) << row.echo;
  }
}

}  // namespace
}  // namespace pictavo
