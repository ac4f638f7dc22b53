/*
 * Collects the command line's options for the manual page and the completion from two sources: the
 * help text's lines, parsed by ReadHelpLine, and the settings field table. AddTableFacts gives a
 * placeholder and a keyword list to each help option that FindLongOption matches to a table row,
 * and to each option found only in the table. Table-only options also get a description built by
 * DescriptionOf. A table option already listed from the help text is not added a second time.
 */
#include "docgen/option_catalogue.h"

#include <algorithm>

#include "app/help_text.h"
#include "app/long_options.h"
#include "formats/format_tables.h"
#include "platform/ascii_text.h"
#include "settings/field_table.h"

namespace pictavo {
namespace {

std::string Placeholder(ValueKind kind) {
  switch (kind) {
    case ValueKind::Integer:
    case ValueKind::Decimal:
      return "NUM";
    case ValueKind::Keyword:
      return "WORD";
    case ValueKind::Text:
      return "STR";
    case ValueKind::Switch:
      return {};
  }
  return {};
}

// The words of a row's keyword list, in the order of their numbers.
std::vector<std::string> WordsOf(const SettingsFieldRow& row) {
  std::vector<std::string> words;
  if (!row.keywords) return words;
  // Probes every number from -8 to 255 and keeps only the first occurrence of each word. Two
  // numbers that share one word list it once, at the place of the lower number.
  for (int32_t value = -8; value < 256; ++value) {
    std::string word = KeywordOf(*row.keywords, value, row.format);
    if (!word.empty() && std::find(words.begin(), words.end(), word) == words.end()) {
      words.push_back(std::move(word));
    }
  }
  return words;
}

std::string DescriptionOf(const SettingsFieldRow& row) {
  if (!row.option.summary.empty()) return std::string(row.option.summary);
  if (!row.echo.empty()) {
    std::string label(row.echo);
    // A label of "JPEG Quality: " gives "Set JPEG Quality".
    if (label.size() >= 2 && label.ends_with(": ")) label.resize(label.size() - 2);
    return "Set " + label;
  }
  if (!row.key.empty()) return "Set " + std::string(row.group) + " / " + std::string(row.key);
  // substr(2) drops the leading "--" of the long option.
  return "Set " + LowerAscii(row.option.name.substr(2));
}

// "  -i FILE, --input=FILE     Set input file/list/folder" becomes the option
// --input with the short name -i, the value FILE and its description.
bool ReadHelpLine(std::string_view line, CatalogueOption& option) {
  const std::string_view text = TrimSpaces(line);
  if (text.empty() || text[0] != '-') return false;
  // The first double space ends the names and starts the description.
  const auto gap = text.find("  ");
  if (gap == std::string_view::npos) return false;
  option.description = std::string(TrimSpaces(text.substr(gap)));
  std::string_view names = text.substr(0, gap);
  while (!names.empty()) {
    const auto comma = names.find(", ");
    std::string_view one = names.substr(0, comma);
    // Traced for "-i FILE, --input=FILE". The first piece, "-i FILE", keeps "-i" as a short name.
    // The second, "--input=FILE", gives the name "--input" and the value "FILE".
    names = comma == std::string_view::npos ? std::string_view{} : names.substr(comma + 2);
    if (one.starts_with("--")) {
      const auto equals = one.find('=');
      option.name = LowerAscii(one.substr(0, equals));
      if (equals != std::string_view::npos) option.value = std::string(one.substr(equals + 1));
    } else {
      option.short_names.emplace_back(one.substr(0, one.find(' ')));
    }
  }
  option.takes_path = option.value == "FILE" || option.value == "PATH";
  // A line with only short spellings has no long name, so the caller skips it.
  return !option.name.empty();
}

void AddTableFacts(const SettingsFieldRow& row, CatalogueOption& option) {
  const ValueKind kind = ValueKindOf(row);
  // A placeholder already read from the help text takes precedence over the table's.
  if (option.value.empty()) option.value = Placeholder(kind);
  option.words = WordsOf(row);
}

}  // namespace

std::vector<CatalogueOption> OptionCatalogue() {
  std::vector<CatalogueOption> options;
  for (const std::string& line : HelpLines("pictavo", FormatTables{})) {
    CatalogueOption option;
    if (!ReadHelpLine(line, option)) continue;
    if (const SettingsFieldRow* row = FindLongOption(option.name, OptionSource::CommandLine)) {
      AddTableFacts(*row, option);
    }
    options.push_back(std::move(option));
  }
  for (const SettingsFieldRow& row : SettingsFieldTable()) {
    if (row.option.name.empty() || !(row.option.places & kOnCommandLine)) continue;
    const std::string name = LowerAscii(row.option.name);
    const bool listed = std::any_of(options.begin(), options.end(),
                                    [&](const CatalogueOption& o) { return o.name == name; });
    if (listed) continue;
    CatalogueOption option;
    option.name = name;
    option.description = DescriptionOf(row);
    AddTableFacts(row, option);
    options.push_back(std::move(option));
  }
  return options;
}

}  // namespace pictavo
