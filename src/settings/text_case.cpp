/*
 * Maps the letter case of UTF-8 text with glib when the text validates, and falls back to
 * byte-wise ASCII mapping otherwise; TitleText splits off the first character and runs the upper
 * and lower mappings on the two parts.
 */
#include "settings/text_case.h"

#include <glib.h>

#include "platform/ascii_text.h"

namespace pictavo {
namespace {

// Runs a glib case mapping over a validated text and takes ownership of the
// result.
std::string GlibMapped(std::string_view text, gchar* (*map)(const gchar*, gssize)) {
  gchar* mapped = map(text.data(), static_cast<gssize>(text.size()));
  std::string out(mapped);
  g_free(mapped);
  return out;
}

bool IsValidUtf8(std::string_view text) {
  return g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr);
}

}  // namespace

std::string UpperText(std::string_view text) {
  if (!IsValidUtf8(text)) return UpperAscii(text);
  return GlibMapped(text, g_utf8_strup);
}

std::string LowerText(std::string_view text) {
  if (!IsValidUtf8(text)) return LowerAscii(text);
  return GlibMapped(text, g_utf8_strdown);
}

std::string TitleText(std::string_view text) {
  if (text.empty()) return {};
  size_t first = 1;
  if (IsValidUtf8(text)) {
    // The first character's length in bytes: for "éCOLE" it is 2, giving "É" + "cole" = "École".
    first = static_cast<size_t>(g_utf8_next_char(text.data()) - text.data());
  }
  return UpperText(text.substr(0, first)) + LowerText(text.substr(first));
}

}  // namespace pictavo
