#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "settings/field_table.h"

namespace pictavo {

// The long options that set `Settings` are the options of the settings field
// table (settings/field_table.h), read both by the command line and by
// profile files. (Input, output, conversion, profile and the switches debug,
// quiet, pause, help and version belong to the dispatcher and are not in the
// table, which is also why a profile cannot name them.)

// How an option's value text becomes a field value.
enum class ValueKind : uint8_t {
  Integer,  // ReadIntegerValue; int8 fields keep the low 8 bits
  Decimal,  // ReadDecimalValue
  Keyword,  // KeywordValue of the field's list
  Text,     // stored as given (profile texts: see ApplyLongOption)
  Switch,   // no value; the field takes the switch value
};

// The kind of a row's option: a switch, else by the field's keyword list and
// type.
ValueKind ValueKindOf(const SettingsFieldRow& row);

// The row whose option `source` recognises as `name` (any case, "--"
// included); nullptr when there is none.
const SettingsFieldRow* FindLongOption(std::string_view name, OptionSource source);

enum class OptionResult {
  Applied,  // fields set
  Unknown,  // no such option for this source; nothing changed
  Refused,  // command line: value empty or beginning with "--"; nothing changed
  Invalid,  // an integer that does not fit in 32 bits; nothing changed
};

// Applies one long option. `value` is the option's value text: on the command
// line the OptionValue of its parameter, in a profile the key's value. A
// command-line value that is empty or begins with "--" is refused (a single
// "-" is fine: negative numbers). A profile value is never refused; its texts
// lose spaces at both ends, except texts of options that unquote in a
// profile, which lose double quotes at both ends and keep their blanks.
OptionResult ApplyLongOption(Settings& settings, std::string_view name, std::string_view value,
                             OptionSource source);

// The error text of an Invalid option: "Invalid jpg-quality value" for
// "--jpg-quality" written in any case.
std::string InvalidValueText(std::string_view name);

}  // namespace pictavo
