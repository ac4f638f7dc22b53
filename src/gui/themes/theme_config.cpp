/*
 * Parses the text of theme.cfg and turns its values into image file names and toolbar icon sizes.
 * ThemeConfigValue narrows the text to one section with FindFolded, then finds the key's line, and
 * finally cuts out the value and trims it with TrimValue. ThemeImageFileName also uses FindFolded.
 * None of the functions keeps any state between calls.
 */
#include "gui/themes/theme_config.h"

#include <algorithm>
#include <cctype>

namespace pictavo::gui {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

char Fold(char c) {
  return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Position of `needle` in `text` at or after `from`, ignoring ASCII case.
size_t FindFolded(std::string_view text, std::string_view needle, size_t from) {
  // A start past the end would give std::search an invalid iterator, so it is answered as not
  // found.
  if (from > text.size()) return std::string_view::npos;
  auto it = std::search(text.begin() + from, text.end(), needle.begin(), needle.end(),
                        [](char a, char b) { return Fold(a) == Fold(b); });
  // std::search returns the end when nothing matches, while an empty needle matches at `from`
  // itself.
  return it == text.end() && !needle.empty() ? std::string_view::npos : it - text.begin();
}

std::string_view TrimValue(std::string_view value) {
  constexpr std::string_view kBlank = " \t\r\n";
  const size_t first = value.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  const size_t last = value.find_last_not_of(kBlank);
  return value.substr(first, last - first + 1);
}

}  // namespace

std::string ThemeConfigValue(std::string_view text, std::string_view section,
                             std::string_view key) {
  const std::string header = "[" + std::string(section) + "]";
  const size_t start = FindFolded(text, header, 0);
  if (start == std::string_view::npos) return {};
  // The section is bounded by the next '[' after its header, and a key found past that point
  // belongs to a later section, so it is refused below.
  size_t end = text.find('[', start + header.size());
  if (end == std::string_view::npos) end = text.size();

  // Prefixing CR LF anchors the key at a line start. The CR LF that closes the header line lies
  // after `start`, so the section's first line is found as well.
  const std::string line_start = std::string(kLineEnd) + std::string(key);
  const size_t found = FindFolded(text, line_start, start);
  if (found == std::string_view::npos || found >= end) return {};

  const size_t line_begin = found + kLineEnd.size();
  size_t line_end = text.find(kLineEnd, line_begin);
  if (line_end == std::string_view::npos) line_end = text.size();
  const std::string_view line = text.substr(line_begin, line_end - line_begin);

  const size_t first_eq = line.find('=');
  if (first_eq == std::string_view::npos) return {};
  const size_t second_eq = line.find('=', first_eq + 1);
  // Only the text between the first and second '=' counts, so "Name = a = b" gives "a".
  const std::string_view value =
      line.substr(first_eq + 1, second_eq == std::string_view::npos ? std::string_view::npos
                                                                    : second_eq - first_eq - 1);
  return std::string(TrimValue(value));
}

std::string ThemeImageFileName(std::string_view value, int pixel_size) {
  if (value.empty()) return {};
  if (FindFolded(value, ".png", 0) != std::string_view::npos) return std::string(value);
  return std::string(value) + "_" + std::to_string(pixel_size) + ".png";
}

int ToolbarIconSize(int ui_size) {
  switch (ui_size) {
    case 1:
      return 24;
    case 2:
      return 32;
    case 3:
      return 48;
    case 4:
      return 64;
    default:
      return 16;
  }
}

std::string Latin1ToUtf8(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      text += c;
    } else {
      // Bytes 0x80 to 0xFF become two UTF-8 bytes: 0xE9 gives 0xC3 (0xC0 | 3), then 0xA9 (0x80 |
      // 0x29).
      text += static_cast<char>(0xC0 | (byte >> 6));
      text += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return text;
}

}  // namespace pictavo::gui
