#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "settings/keywords.h"
#include "settings/settings.h"

namespace pictavo {

// The fields of the settings record, declared once: where the settings file
// keeps each one, the long option that sets it on the command line and in
// profiles, its keyword list and the label the settings echo gives it. The
// file reader and writer, the long options, the echo and the worker messages
// all read this table; a preferences page finds its fields here too (by the
// field, its type and its keyword list).

// One member of Settings; its alternative is the field's value type.
using SettingsField = std::variant<int32_t Settings::*, int8_t Settings::*, float Settings::*,
                                   std::string Settings::*>;

// When the settings file writes a key.
enum class FileWrite : uint8_t {
  kAlways,
  kWindowGeometry,  // only when Save Window Position is not 0 (the Window group)
  kFormatEnabled,   // only when the key's format is enabled
  kNever,           // read but never written
};

// What a field is to the format whose options it holds.
enum class FormatRole : uint8_t {
  kOption,
  kDepth,    // the output bit depth (0: automatic)
  kQuality,  // a quality from 1 to 100
};

// Where an option's value comes from; the two differ in what they accept.
enum class OptionSource : uint8_t { CommandLine, Profile };

// Where a long option is recognised.
inline constexpr uint8_t kOnCommandLine = 1;
inline constexpr uint8_t kInProfile = 2;
inline constexpr uint8_t kEverywhere = kOnCommandLine | kInProfile;

// A field set to a fixed value whenever an option is accepted, before its
// value is read ("Do Image Resize = 1" for --WIDTH).
struct FixedField {
  int8_t Settings::*field = nullptr;
  int8_t value = 0;
};

// The long option of a field.
struct FieldOption {
  std::string_view name;          // upper case, "--" included; empty: the field has none
  std::string_view profile_name;  // the profile key, where it is spelt otherwise
  uint8_t places = 0;             // kOnCommandLine, kInProfile
  bool is_switch = false;         // takes no value and sets the field to switch_value
  int8_t switch_value = 1;
  bool unquote_in_profile = false;  // a profile text loses its quotes, not its blanks
  FixedField fixed;
  std::string_view summary;  // one line for the manual page, when the echo label says too little
};

struct SettingsFieldRow {
  SettingsField field;
  // The group and key of the settings file; an empty key: the file does not
  // hold the field.
  std::string_view group;
  std::string_view key;
  FileWrite write = FileWrite::kAlways;
  // The input format (group Input) or output format (group Output) whose
  // option the field is, and what it is to that format.
  std::string_view format;
  FormatRole role = FormatRole::kOption;
  std::optional<KeywordList> keywords;  // the words of a keyword field
  FieldOption option;
  std::string_view echo;  // the label of its echo line, ": " included; empty: none
};

// Every field of Settings once: the keys of the settings file group by group
// in their written order (within Input and Output the keys of one format
// together), then the fields the file does not hold.
std::span<const SettingsFieldRow> SettingsFieldTable();

// The groups of the settings file in their written order.
std::span<const std::string_view> SettingsFileGroups();

// The row of a field; every field has one.
const SettingsFieldRow& FieldRowOf(const SettingsField& field);

// The rows of the options of one format in a group ("Output", "jpg"), in
// table order; keys compare exactly.
std::vector<const SettingsFieldRow*> FormatFieldRows(std::string_view group,
                                                     std::string_view format);

bool IsStored(const SettingsFieldRow& row);

// The option name a source recognises for the row; empty when it has none.
std::string_view OptionNameIn(const SettingsFieldRow& row, OptionSource source);

// The field's value as the settings echo shows it: numbers in decimal, the
// lower-case keyword of a keyword field (the compression list read for the
// row's format), a decimal with two places, texts as they are.
std::string EchoValue(const Settings& settings, const SettingsFieldRow& row);

}  // namespace pictavo
