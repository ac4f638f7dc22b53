/*
 * Turns the raw bytes of a list file into UTF-8 lines. DecodeListText reads the leading byte-order
 * mark and either strips it or hands the rest to Utf16ToUtf8. SplitListLines then cuts the text at
 * each LF and trims both ends of every piece. HasUtf32Mark serves both the decoder and callers
 * that refuse UTF-32 lists before decoding.
 */
#include "batch/collection/list_file.h"

#include <cstdint>

#include "platform/ascii_text.h"
#include "settings/utf8.h"

namespace pictavo {
namespace {

// Converts UTF-16 code units to UTF-8; a lone surrogate and an odd final byte
// become U+FFFD rather than being dropped silently.
std::string Utf16ToUtf8(std::string_view bytes, bool big_endian) {
  constexpr uint32_t kReplacement = 0xFFFD;
  auto unit_at = [&](size_t i) -> uint32_t {
    auto b0 = static_cast<uint8_t>(bytes[i]);
    auto b1 = static_cast<uint8_t>(bytes[i + 1]);
    return big_endian ? (b0 << 8 | b1) : (b1 << 8 | b0);
  };
  std::string out;
  out.reserve(bytes.size());
  size_t i = 0;
  // A unit needs two bytes, so an odd trailing byte ends the loop and is handled after it.
  while (i + 1 < bytes.size()) {
    uint32_t unit = unit_at(i);
    i += 2;
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      if (i + 1 < bytes.size()) {
        uint32_t low = unit_at(i);
        if (low >= 0xDC00 && low <= 0xDFFF) {
          i += 2;
          // Example: the pair 0xD83D, 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
          AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
          continue;
        }
      }
      // A high surrogate at the end, or followed by anything but a low one, becomes U+FFFD. The
      // following unit is not consumed, so it is decoded on its own next pass.
      AppendUtf8(out, kReplacement);
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, unit);
    }
  }
  if (i < bytes.size()) AppendUtf8(out, kReplacement);
  return out;
}

bool StartsWith(std::string_view bytes, std::string_view mark) {
  return bytes.substr(0, mark.size()) == mark;
}

}  // namespace

bool HasUtf32Mark(std::string_view bytes) {
  using namespace std::string_view_literals;
  return StartsWith(bytes, "\xFF\xFE\0\0"sv) || StartsWith(bytes, "\0\0\xFE\xFF"sv);
}

std::string DecodeListText(std::string_view bytes) {
  using namespace std::string_view_literals;
  // The UTF-32 marks first: the little-endian one begins like UTF-16's.
  if (HasUtf32Mark(bytes)) return std::string(bytes.substr(4));
  if (StartsWith(bytes, "\xEF\xBB\xBF"sv)) return std::string(bytes.substr(3));
  if (StartsWith(bytes, "\xFF\xFE"sv)) return Utf16ToUtf8(bytes.substr(2), false);
  if (StartsWith(bytes, "\xFE\xFF"sv)) return Utf16ToUtf8(bytes.substr(2), true);
  return std::string(bytes);
}

std::vector<std::string> SplitListLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  // A final LF ends the loop without an empty trailing line: "a\nb\n" gives two lines, "a\n\nb"
  // gives three. A CR before the LF goes with the trim.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(TrimSpacesTabsAndReturns(text.substr(start, end - start)));
    start = end + 1;
  }
  return lines;
}

}  // namespace pictavo
