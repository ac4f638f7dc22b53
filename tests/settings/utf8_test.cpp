/*
 * Checks that AppendUtf8 adds the shortest UTF-8 form of a code point to an existing string, at
 * each boundary where the form grows from one to four bytes.
 */
#include "settings/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace pictavo {
namespace {

TEST(Utf8Test, EachCodePointTakesTheShortestForm) {
  const std::pair<uint32_t, std::string> cases[] = {
      {0x00, std::string(1, '\0')},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0xE9, "\xC3\xA9"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xFFFD, "\xEF\xBF\xBD"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x1F600, "\xF0\x9F\x98\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const auto& [code, expected] : cases) {
    // The leading x shows the bytes are appended, not assigned.
    std::string out = "x";
    AppendUtf8(out, code);
    EXPECT_EQ(out, "x" + expected) << std::hex << code;
  }
}

}  // namespace
}  // namespace pictavo
