/*
 * Maps case for A-Z and a-z only, compares and searches without regard to case through UpperAscii,
 * and trims chosen bytes from both ends of a view. Trimming returns views into the given text, so
 * the text must outlive them.
 */
#include "platform/ascii_text.h"

namespace pictavo {
namespace {

// Text made only of trimmed bytes gives an empty view. For example, "  ab " with " " gives first 2
// and last 3, so substr(2, 2) is "ab".
std::string_view TrimAny(std::string_view text, std::string_view bytes) {
  const size_t first = text.find_first_not_of(bytes);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(bytes) - first + 1);
}

}  // namespace

char UpperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

char LowerAscii(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string UpperAscii(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = UpperAscii(c);
  return upper;
}

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = LowerAscii(c);
  return lower;
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  // With the sizes equal, the prefix check covers the whole of both strings.
  return a.size() == b.size() && StartsWithIgnoringAsciiCase(a, b);
}

bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (UpperAscii(text[i]) != UpperAscii(prefix[i])) return false;
  }
  return true;
}

size_t FindIgnoringAsciiCase(std::string_view text, std::string_view needle, size_t from) {
  if (needle.empty()) return std::string_view::npos;
  // The loop stops once fewer bytes than the needle's length remain. A `from` past the end gives
  // npos.
  for (size_t i = from; i < text.size() && text.size() - i >= needle.size(); ++i) {
    if (StartsWithIgnoringAsciiCase(text.substr(i), needle)) return i;
  }
  return std::string_view::npos;
}

bool IsSpaceOrTab(char c) {
  return c == ' ' || c == '\t';
}

std::string_view TrimSpaces(std::string_view text) {
  return TrimAny(text, " ");
}

std::string_view TrimSpacesAndTabs(std::string_view text) {
  return TrimAny(text, " \t");
}

std::string_view TrimSpacesTabsAndReturns(std::string_view text) {
  return TrimAny(text, " \t\r");
}

}  // namespace pictavo
