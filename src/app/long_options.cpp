/*
 * Finds a long option in the settings field table by name and source, then writes its value into
 * the matching Settings member through a member pointer. The conversion used is chosen by the
 * row's value kind. Integers are read and checked before anything is written, so a Refused,
 * Invalid or Unknown option leaves the settings as they were. An int8 field receives the low byte
 * of the number.
 */
#include "app/long_options.h"

#include <optional>

#include "app/number_values.h"
#include "platform/ascii_text.h"

namespace pictavo {
namespace {

using S = Settings;

// An int8 field keeps the low 8 bits of the number, as the settings file
// stores it.
int8_t LowByte(int32_t value) {
  // Example: 300 is 0x12C, whose low byte 0x2C gives 44; -1 keeps 0xFF, which reads back as -1.
  return static_cast<int8_t>(static_cast<uint8_t>(static_cast<uint32_t>(value) & 0xFFu));
}

std::string_view StripQuotes(std::string_view text) {
  while (!text.empty() && text.front() == '"') text.remove_prefix(1);
  while (!text.empty() && text.back() == '"') text.remove_suffix(1);
  return text;
}

void StoreNumber(Settings& settings, const SettingsField& field, int32_t number) {
  // Only int32 and int8 fields are written here; a field of any other type is left as it is.
  if (auto wide = std::get_if<int32_t S::*>(&field)) {
    settings.*(*wide) = number;
  } else if (auto narrow = std::get_if<int8_t S::*>(&field)) {
    settings.*(*narrow) = LowByte(number);
  }
}

}  // namespace

ValueKind ValueKindOf(const SettingsFieldRow& row) {
  if (row.option.is_switch) return ValueKind::Switch;
  if (row.keywords) return ValueKind::Keyword;
  if (std::holds_alternative<float S::*>(row.field)) return ValueKind::Decimal;
  if (std::holds_alternative<std::string S::*>(row.field)) return ValueKind::Text;
  return ValueKind::Integer;
}

const SettingsFieldRow* FindLongOption(std::string_view name, OptionSource source) {
  // Only the given name is upper-cased before the comparison. A row with no name for this source
  // is skipped.
  const std::string upper = UpperAscii(name);
  for (const SettingsFieldRow& row : SettingsFieldTable()) {
    const std::string_view option = OptionNameIn(row, source);
    if (!option.empty() && option == upper) return &row;
  }
  return nullptr;
}

OptionResult ApplyLongOption(Settings& settings, std::string_view name, std::string_view value,
                             OptionSource source) {
  const SettingsFieldRow* row = FindLongOption(name, source);
  if (!row) return OptionResult::Unknown;
  const ValueKind kind = ValueKindOf(*row);
  const bool command_line = source == OptionSource::CommandLine;
  // Checked before any reading, so "--width=" or "--width=--height" is refused rather than read as
  // 0.
  if (command_line && kind != ValueKind::Switch && (value.empty() || value.substr(0, 2) == "--")) {
    return OptionResult::Refused;
  }

  std::optional<int32_t> integer;
  if (kind == ValueKind::Integer) {
    integer = ReadIntegerValueChecked(value);
    if (!integer) return OptionResult::Invalid;
  }

  const FixedField& fixed = row->option.fixed;
  // The row's fixed field is set for every kind, but only after the value has passed its checks.
  if (fixed.field) settings.*(fixed.field) = fixed.value;

  switch (kind) {
    case ValueKind::Integer:
      StoreNumber(settings, row->field, *integer);
      break;
    case ValueKind::Keyword:
      StoreNumber(settings, row->field, KeywordValue(*row->keywords, value));
      break;
    case ValueKind::Decimal:
      settings.*std::get<float S::*>(row->field) = ReadDecimalValue(value);
      break;
    case ValueKind::Text: {
      std::string_view stored = value;
      if (!command_line) {
        stored = row->option.unquote_in_profile ? StripQuotes(value) : TrimSpaces(value);
      }
      settings.*std::get<std::string S::*>(row->field) = std::string(stored);
      break;
    }
    case ValueKind::Switch:
      StoreNumber(settings, row->field, row->option.switch_value);
      break;
  }
  return OptionResult::Applied;
}

std::string InvalidValueText(std::string_view name) {
  // rfind("--", 0) == 0 tests only for a leading "--"; a name without it is lowered whole.
  return "Invalid " + LowerAscii(name.substr(name.rfind("--", 0) == 0 ? 2 : 0)) + " value";
}

}  // namespace pictavo
