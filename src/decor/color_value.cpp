/*
 * Converts colour texts of six hexadecimal digits to packed 32-bit colours and back, and picks the
 * displayed name of a colour text from the named-colour list and the message table.
 */
#include "decor/color_value.h"

#include "platform/ascii_text.h"

namespace pictavo {
namespace {

// -1 marks any character that is not a hexadecimal digit, and ReadPair stops there.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Reads a digit pair from its first character on and stops at the first
// character that is not a hexadecimal digit ("AG" is 10, "G0" is 0).
uint32_t ReadPair(std::string_view pair) {
  uint32_t value = 0;
  for (char c : pair) {
    int d = HexDigit(c);
    if (d < 0) break;
    value = value * 16 + static_cast<uint32_t>(d);
  }
  return value;
}

}  // namespace

ColorValue ParseHexColor(std::string_view text) {
  if (text.size() != 6) return 0;
  // "FF8000" gives 0xFF | 0x80 << 8 | 0x00 << 16 = 0x0080FF, with alpha 0.
  return ReadPair(text.substr(0, 2)) | (ReadPair(text.substr(2, 2)) << 8) |
         (ReadPair(text.substr(4, 2)) << 16);
}

ColorValue ParseHexColorAlpha(std::string_view text, int alpha) {
  // Only the low byte of alpha is kept: 256 becomes 0 and 255 stays opaque.
  return ParseHexColor(text) | (static_cast<uint32_t>(alpha & 0xFF) << 24);
}

std::string ColorToHex(ColorValue color) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  // Each channel gives two digits, the high nibble first: 0x0A becomes "0A".
  for (uint8_t channel : {RedOf(color), GreenOf(color), BlueOf(color)}) {
    out += kDigits[channel >> 4];
    out += kDigits[channel & 0xF];
  }
  return out;
}

std::string ColorDisplayName(std::string_view text, const MessageTable& messages) {
  std::string upper = UpperAscii(text);
  // The comparison is made after upper-casing, so "ff0000" still finds Red.
  for (const NamedColor& named : NamedColors)
    if (upper == named.text) return messages.Text("Preferences", named.name);
  return messages.Text("Preferences", "Color") + " #" + upper;
}

}  // namespace pictavo
