#include "gui/dialogs/converter_search.h"

#include "gui/dialogs/addresses.h"

namespace pictavo::gui {

std::string SearchExtension(std::string_view typed) {
  // The cut counts characters, not bytes: a UTF-8 sequence is one character.
  std::string kept;
  size_t characters = 0;
  for (size_t i = 0; i < typed.size() && characters < 12; ++i) {
    const auto byte = static_cast<unsigned char>(typed[i]);
    if ((byte & 0xC0) == 0x80) continue;  // continuation byte of the same character
    ++characters;
    const char c = static_cast<char>(byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte);
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) kept += c;
  }
  return kept;
}

std::string ConverterSearchAddress(std::string_view from, std::string_view to) {
  return std::string(kConverterSearchBase) + std::string(from) + "-" + std::string(to) + "/";
}

}  // namespace pictavo::gui
