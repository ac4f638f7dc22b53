/*
 * Parses option value texts into 32-bit integers and floats by fixed rules that do not depend on
 * the process locale. The checked integer reader scans the same syntax as the wrapping reader,
 * using saturating 64-bit arithmetic to reject out-of-range numbers, and then takes the wrapping
 * reader's value. The decimal reader collects the numeric prefix itself and hands only that prefix
 * to strtof_l.
 */
#include "app/number_values.h"

#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/ascii_text.h"

namespace pictavo {
namespace {

int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') {
    value = c - '0';
  } else if (c >= 'a' && c <= 'f') {
    value = c - 'a' + 10;
  } else if (c >= 'A' && c <= 'F') {
    value = c - 'A' + 10;
  }
  // A letter digit not below the base is rejected, so "A" ends a decimal number and "2" ends a
  // binary one.
  return value < base ? value : -1;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// True when `text` starts with `word` (lower case), ignoring case.
bool StartsWithWord(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (LowerAscii(text[i]) != word[i]) return false;
  }
  return true;
}

bool IsScanSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

int32_t ReadIntegerValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  // Only blanks and tabs are skipped, unlike ReadDecimalValue. The sign comes before the "$" or
  // "%" prefix, as in "-$FF".
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i < text.size() && text[i] == '%') {
    base = 2;
    ++i;
  }
  // Unsigned arithmetic wraps modulo 2^32, which is the 32-bit truncation of
  // any longer reading.
  uint32_t value = 0;
  for (; i < text.size(); ++i) {
    int digit = DigitValue(text[i], base);
    if (digit < 0) break;
    value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit);
  }
  // Negation also works modulo 2^32. "-2147483648" reads 0x80000000, and negating it gives
  // 0x80000000 again, the smallest int32.
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

std::optional<int32_t> ReadIntegerValueChecked(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && (text[i] == '$' || text[i] == '%')) base = text[i++] == '$' ? 16 : 2;
  // Magnitudes are kept saturated just above what any base may hold.
  constexpr uint64_t kTooLarge = uint64_t{1} << 33;
  uint64_t magnitude = 0;
  std::size_t digits = 0;
  for (; i < text.size(); ++i, ++digits) {
    const int digit = DigitValue(text[i], base);
    if (digit < 0) break;
    // Once past 2^33 the magnitude stops growing, so the largest product is 2^33 * 16 + 15, far
    // inside 64 bits.
    magnitude = std::min(kTooLarge, magnitude * static_cast<uint64_t>(base) + digit);
  }
  if (base == 10) {
    // A negative decimal may reach 2^31 because -2147483648 fits, while an unsigned "2147483648"
    // is rejected.
    if (magnitude > (negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1)) return std::nullopt;
    // "1e309" is a number far out of range, not a 1 followed by text.
    if (digits > 0 && i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
      // substr(i - digits) restarts at the first digit. strtod then reads "1e309" as infinity,
      // which fails the check; a NaN fails the check too, because the test is written as !(x <=
      // limit).
      const double whole = std::strtod(std::string(text.substr(i - digits)).c_str(), nullptr);
      if (!(std::fabs(whole) <= 2147483647.0)) return std::nullopt;
    }
  } else if (magnitude > 0xFFFFFFFFu) {
    return std::nullopt;
  }
  return ReadIntegerValue(text);
}

float ReadDecimalValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsScanSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::string_view rest = text.substr(i);
  // Checked right after the sign, so "-inf" and "Infinity" both match on their first three
  // letters.
  if (StartsWithWord(rest, "inf")) {
    float inf = std::numeric_limits<float>::infinity();
    return negative ? -inf : inf;
  }
  if (StartsWithWord(rest, "nan")) {
    float nan = std::numeric_limits<float>::quiet_NaN();
    return negative ? -nan : nan;
  }

  // Take the longest prefix that forms a decimal number, then let the C
  // library round it to float in the fixed "C" locale.
  std::string number;
  std::size_t digits = 0;
  while (i < text.size() && IsDigit(text[i])) number.push_back(text[i++]), ++digits;
  if (i < text.size() && text[i] == '.') {
    number.push_back(text[i++]);
    while (i < text.size() && IsDigit(text[i])) number.push_back(text[i++]), ++digits;
  }
  if (digits == 0) return 0.0f;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    // The exponent joins the number only when a digit follows its optional sign; in "2e" or "2e+"
    // the "e" ends the number at 2.
    if (j < text.size() && IsDigit(text[j])) {
      number.append(text.substr(i, j - i));
      while (j < text.size() && IsDigit(text[j])) number.push_back(text[j++]);
    }
  }
  // The "C" locale object is created once and kept for the process's life, so "." is always the
  // decimal point.
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  float value = strtof_l(number.c_str(), nullptr, c_locale);
  return negative ? -value : value;
}

}  // namespace pictavo
