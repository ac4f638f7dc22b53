#include "batch/collection/list_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pictavo {
namespace {

using namespace std::string_literals;

// DecodeListText and SplitListLines turn a list file's bytes into trimmed lines. The decoding is
// chosen by a leading byte-order mark: none or a UTF-8 mark gives UTF-8 (the mark is dropped),
// UTF-16 marks of either byte order are converted to UTF-8, and UTF-32 marks are dropped.
TEST(DecodeListTextTest, ByteOrderMarksChooseTheDecoding) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string text;
  };
  // In UTF-16, a surrogate pair becomes one four-byte UTF-8 sequence. A lone surrogate or a
  // dangling last byte becomes the replacement character EF BF BD, and reading goes on after it.
  const Case cases[] = {
      {"no mark", "a\xC3\xA9\n", "a\xC3\xA9\n"},
      {"UTF-8 mark",
       "\xEF\xBB\xBF"
       "a\n",
       "a\n"},
      {"UTF-16 LE",
       "\xFF\xFE"
       "a\0\xE9\0"s,
       "a\xC3\xA9"},
      {"UTF-16 BE",
       "\xFE\xFF"
       "\0a\0\xE9"s,
       "a\xC3\xA9"},
      {"UTF-16 LE surrogate pair",
       "\xFF\xFE"
       "\x3D\xD8\x00\xDE"s,
       "\xF0\x9F\x98\x80"},
      {"UTF-16 lone surrogate",
       "\xFF\xFE"
       "\x3D\xD8"
       "a\0"s,
       "\xEF\xBF\xBD"
       "a"},
      {"UTF-16 odd last byte",
       "\xFE\xFF"
       "\0a!"s,
       "a\xEF\xBF\xBD"},
      // A UTF-32 mark is dropped and the rest read as UTF-8.
      {"UTF-32 LE mark",
       "\xFF\xFE\0\0"
       "b"s,
       "b"},
      {"UTF-32 BE mark",
       "\0\0\xFE\xFF"
       "b"s,
       "b"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeListText(c.bytes), c.text) << c.what;
}

TEST(SplitListLinesTest, TrimsBlanksAndUnderstandsBothLineEnds) {
  // Empty and blank lines are kept as "" so that line numbers stay true. A lone \r before \n is
  // dropped along with the spaces and tabs at either end of a line.
  EXPECT_EQ(SplitListLines("  a.psd \r\n\r\n \t \nb c.psd\nlast"),
            (std::vector<std::string>{"a.psd", "", "", "b c.psd", "last"}));
  EXPECT_EQ(SplitListLines(""), std::vector<std::string>{});
  // A final newline does not add an empty last line, and empty text gives no lines at all.
  EXPECT_EQ(SplitListLines("one\n"), std::vector<std::string>{"one"});
}

}  // namespace
}  // namespace pictavo
