// The option catalogue that the manual page and the completion are written
// from: every long option of the table, the help text's descriptions and
// short names, the keywords of keyword options.

#include "docgen/option_catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ascii_text.h"
#include "settings/field_table.h"

namespace pictavo {
namespace {

// Searches by exact long name and returns null when the name is absent, so callers can ASSERT_NE
// before dereferencing. The pointer stays valid only while the vector lives.
const CatalogueOption* Find(const std::vector<CatalogueOption>& options, std::string_view name) {
  auto it = std::find_if(options.begin(), options.end(),
                         [&](const CatalogueOption& o) { return o.name == name; });
  return it == options.end() ? nullptr : &*it;
}

TEST(OptionCatalogueTest, HoldsEveryCommandLineOptionOfTheTableOnce) {
  const auto options = OptionCatalogue();
  for (const SettingsFieldRow& row : SettingsFieldTable()) {
    // Rows with no option name, or whose places lack kOnCommandLine, are skipped because only
    // command-line options belong in the catalogue.
    if (row.option.name.empty() || !(row.option.places & kOnCommandLine)) continue;
    // The table's names are lowercased before comparison, so the catalogue is expected to hold the
    // lowercase form.
    const std::string name = LowerAscii(row.option.name);
    // Requiring a count of exactly 1 catches both a missing option and a duplicated one.
    EXPECT_EQ(std::count_if(options.begin(), options.end(),
                            [&](const CatalogueOption& o) { return o.name == name; }),
              1)
        << name;
  }
}

TEST(OptionCatalogueTest, TakesTheHelpTextsOptionsWithTheirShortNamesAndWords) {
  const auto options = OptionCatalogue();
  ASSERT_FALSE(options.empty());
  // --help comes first, carrying both short names in help-text order.
  EXPECT_EQ(options.front().name, "--help");
  EXPECT_EQ(options.front().short_names, (std::vector<std::string>{"-h", "-?"}));

  const CatalogueOption* input = Find(options, "--input");
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->short_names, std::vector<std::string>{"-i"});
  EXPECT_EQ(input->value, "FILE");
  // The input option is flagged as taking a path, so the completion can offer file names for it.
  EXPECT_TRUE(input->takes_path);
  EXPECT_EQ(input->description, "Set input file/list/folder");

  const CatalogueOption* width = Find(options, "--width");
  ASSERT_NE(width, nullptr);
  EXPECT_EQ(width->value, "NUM");
  // The description is taken from the help text without the value placeholder.
  EXPECT_EQ(width->description, "Set output image width");

  const CatalogueOption* greyscale = Find(options, "--greyscale");
  ASSERT_NE(greyscale, nullptr);
  // A flag such as --greyscale has an empty value, so no '=' is written for it.
  EXPECT_TRUE(greyscale->value.empty());
  // These come from the help text's "Other options" and advanced sections and must each be
  // present.
  for (const char* name : {"--quiet", "--debug", "--pause", "--version", "--profile"}) {
    EXPECT_NE(Find(options, name), nullptr) << name;
  }
}

TEST(OptionCatalogueTest, KeywordOptionsCarryTheirWordsAndOthersNone) {
  const auto options = OptionCatalogue();
  const CatalogueOption* resize = Find(options, "--resize-algorithm");
  ASSERT_NE(resize, nullptr);
  // Keyword options show WORD as their value, and their words list holds the accepted keywords.
  EXPECT_EQ(resize->value, "WORD");
  EXPECT_NE(std::find(resize->words.begin(), resize->words.end(), "lanczos"), resize->words.end());
  const CatalogueOption* colour = Find(options, "--colour-management");
  ASSERT_NE(colour, nullptr);
  // The keywords are compared in order, so the catalogue keeps the order in which they are
  // defined.
  EXPECT_EQ(colour->words, (std::vector<std::string>{"embed", "srgb", "off"}));

  const CatalogueOption* status = Find(options, "--exit-status");
  ASSERT_NE(status, nullptr);
  // --exit-status takes no value and has no keywords, yet its description still mentions the
  // parameter error.
  EXPECT_TRUE(status->value.empty());
  EXPECT_TRUE(status->words.empty());
  EXPECT_NE(status->description.find("parameter error"), std::string::npos);
  const CatalogueOption* jobs = Find(options, "--jobs");
  ASSERT_NE(jobs, nullptr);
  EXPECT_EQ(jobs->value, "NUM");
}

}  // namespace
}  // namespace pictavo
