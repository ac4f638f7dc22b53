// theme.cfg lookup and image-file names, without archives.

#include <gtest/gtest.h>

#include "gui/themes/theme_config.h"

namespace pictavo::gui {
namespace {

// One lookup: the config text, the section and key, and the value expected, which is empty when
// nothing matches.
struct LookupCase {
  const char* what;
  std::string text;
  const char* section;
  const char* key;
  const char* value;
};

TEST(ThemeConfigValue, FollowsTheLookupRules) {
  // The cases set the rules together. Case is ignored in sections and keys, a key matches as a
  // prefix at a line start, and lines must end in CR LF. The value stops at a second "=" and loses
  // its blanks and tabs, and the search stays inside the named section.
  const LookupCase cases[] = {
      {"plain entry", "[Theme]\r\nName = Hand\r\n", "Theme", "Name", "Hand"},
      {"section and key in other case", "[THEME]\r\nNAME = Hand\r\n", "theme", "name", "Hand"},
      {"key matches as a prefix", "[Theme]\r\nNames = Plural\r\n", "Theme", "Name", "Plural"},
      {"value ends at the second =", "[Theme]\r\nName = a = b\r\n", "Theme", "Name", "a"},
      {"blanks and tabs trimmed", "[Buttons]\r\nConvert = big.PNG \t\r\n", "Buttons", "Convert",
       "big.PNG"},
      {"last line without line end", "[Theme]\r\nName = End", "Theme", "Name", "End"},
      {"key only in a later section", "[Theme]\r\n[Other]\r\nName = x\r\n", "Theme", "Name", ""},
      {"missing section", "[Other]\r\nName = x\r\n", "Theme", "Name", ""},
      {"key not at a line start", "[Theme]\r\nMy Name = x\r\n", "Theme", "Name", ""},
      {"lines need CR LF", "[Theme]\nName = x\n", "Theme", "Name", ""},
      {"line without =", "[Theme]\r\nName\r\n", "Theme", "Name", ""},
      {"the right section of several", "[Icons]\r\nNew = a\r\n[Buttons]\r\nNew = b\r\n", "Buttons",
       "New", "b"},
      {"empty value", "[Theme]\r\nName =\r\n", "Theme", "Name", ""},
  };
  for (const LookupCase& c : cases) {
    EXPECT_EQ(ThemeConfigValue(c.text, c.section, c.key), c.value) << c.what;
  }
}

TEST(ThemeImageFileName, CompletesBaseNamesAndKeepsPngNames) {
  // A base name without ".png" becomes name_size.png.
  EXPECT_EQ(ThemeImageFileName("add", 48), "add_48.png");
  EXPECT_EQ(ThemeImageFileName("add", 16), "add_16.png");
  // Names ending in ".png", in any case, are kept as written at every size.
  EXPECT_EQ(ThemeImageFileName("big.PNG", 16), "big.PNG");
  EXPECT_EQ(ThemeImageFileName("big.PNG", 48), "big.PNG");
  // "old.png.bak" also stays as it is, and an empty name stays empty.
  EXPECT_EQ(ThemeImageFileName("old.png.bak", 16), "old.png.bak");
  EXPECT_EQ(ThemeImageFileName("", 16), "");
}

TEST(ToolbarIconSize, MapsUiSizeAndFallsBackTo16) {
  // UI sizes 0 to 4 map to 16, 24, 32, 48 and 64 pixels; any other value, negative included, gives
  // 16.
  const std::pair<int, int> cases[] = {{0, 16}, {1, 24}, {2, 32},  {3, 48},
                                       {4, 64}, {5, 16}, {-1, 16}, {99, 16}};
  for (const auto& [ui_size, pixels] : cases) {
    EXPECT_EQ(ToolbarIconSize(ui_size), pixels) << "UI Size " << ui_size;
  }
}

TEST(Latin1ToUtf8, TurnsEveryByteIntoItsCharacter) {
  // Each byte becomes the character with its number.
  EXPECT_EQ(Latin1ToUtf8("Caf\xE9"), "Caf\xC3\xA9");
  // 0x00 and 0x7F stay single bytes, while 0x80 and 0xFF each become two bytes.
  EXPECT_EQ(Latin1ToUtf8(std::string("\x00\x7F\x80\xFF", 4)),
            std::string("\x00\x7F\xC2\x80\xC3\xBF", 6));
}

}  // namespace
}  // namespace pictavo::gui
