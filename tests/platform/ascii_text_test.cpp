/*
 * Tests the ASCII-only text helpers: case mapping, equality, prefix and substring search that
 * ignore ASCII case, and three trims that differ only in which end bytes they remove.
 */
#include "platform/ascii_text.h"

#include <gtest/gtest.h>

#include <string>

namespace pictavo {
namespace {

TEST(AsciiCaseTest, OnlyAsciiLettersChangeCase) {
  // "é" in UTF-8 and a lone Latin-1 byte stay as they are, whatever the
  // locale would make of them.
  const std::string text = "Caf\xC3\xA9 \xE9 [x_Z]@`{";
  // '@', '[', '`' and '{' sit right next to the letter ranges, and bytes from 0x80 up stay
  // unchanged, so only the 26 letters of each case are mapped.
  EXPECT_EQ(UpperAscii(text), "CAF\xC3\xA9 \xE9 [X_Z]@`{");
  EXPECT_EQ(LowerAscii(text), "caf\xC3\xA9 \xE9 [x_z]@`{");
  EXPECT_EQ(UpperAscii('a'), 'A');
  EXPECT_EQ(LowerAscii('@'), '@');
}

TEST(AsciiCaseTest, ComparisonsIgnoreOnlyAsciiCase) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
    bool starts;  // a starts with b
  };
  // "NaNx" starts with "nan" when case is ignored, but "na" is too short to start with "nan". An
  // empty b is a prefix of any text.
  const Case cases[] = {
      {"--Jpg-Quality", "--JPG-QUALITY", true, true},
      {"%FILENAME[U]%", "%filename[u]%", true, true},
      {"\xC3\xA9", "\xC3\x89", false, false},  // é and É are different bytes
      {"NaNx", "nan", false, true},
      {"na", "nan", false, false},
      {"", "", true, true},
      {"abc", "", false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EqualIgnoringAsciiCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(StartsWithIgnoringAsciiCase(c.a, c.b), c.starts) << c.a << " / " << c.b;
  }
}

TEST(AsciiCaseTest, FindsANeedleFromAPlaceOn) {
  EXPECT_EQ(FindIgnoringAsciiCase("a %s1% b %S1%", "%S1%"), 2u);
  // Searching from position 3 skips the match at 2 and finds the next one at 9.
  EXPECT_EQ(FindIgnoringAsciiCase("a %s1% b %S1%", "%S1%", 3), 9u);
  EXPECT_EQ(FindIgnoringAsciiCase("a %s1%", "%S1%", 3), std::string::npos);
  EXPECT_EQ(FindIgnoringAsciiCase("abc", "%n%"), std::string::npos);
  EXPECT_EQ(FindIgnoringAsciiCase("%n", "%N%"), std::string::npos);
  // An empty needle gives npos here, whereas std::string::find would return 0.
  EXPECT_EQ(FindIgnoringAsciiCase("abc", ""), std::string::npos);
  EXPECT_EQ(FindIgnoringAsciiCase("abc", "c", 10), std::string::npos);
}

// The three trims differ only in which bytes they take from the ends.
TEST(TrimTest, EachTrimTakesOnlyTheBytesItNames) {
  struct Case {
    const char* text;
    const char* spaces;
    const char* spaces_and_tabs;
    const char* spaces_tabs_and_returns;
  };
  // For " \t\r ", trimming spaces and tabs stops at '\r' from both ends and leaves "\r". None of
  // the trims removes '\n'.
  const Case cases[] = {
      {"  a b  ", "a b", "a b", "a b"},     {"\t a \t", "\t a \t", "a", "a"},
      {" a\r", "a\r", "a\r", "a"},          {"\r\t a", "\r\t a", "\r\t a", "a"},
      {" \t\r ", "\t\r", "\r", ""},         {"", "", "", ""},
      {"\na\n", "\na\n", "\na\n", "\na\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrimSpaces(c.text), c.spaces) << c.text;
    EXPECT_EQ(TrimSpacesAndTabs(c.text), c.spaces_and_tabs) << c.text;
    EXPECT_EQ(TrimSpacesTabsAndReturns(c.text), c.spaces_tabs_and_returns) << c.text;
  }
}

}  // namespace
}  // namespace pictavo
