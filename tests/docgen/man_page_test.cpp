// The roff of the manual page and the bash completion written from a
// catalogue.

#include "docgen/man_page.h"

#include <gtest/gtest.h>

#include "docgen/completion.h"

namespace pictavo {
namespace {

// Three options that cover the shapes the writers handle: one with a short name and a path value,
// a keyword option with two words and no short name, and a flag with no value whose description
// begins with a dot.
std::vector<CatalogueOption> Sample() {
  CatalogueOption input{"--input", {"-i"}, "FILE", "Set input file", {}, true};
  CatalogueOption algorithm{"--resize-algorithm", {}, "WORD", "Set the filter", {"box", "lanczos"}};
  CatalogueOption invert{"--invert", {}, "", "Invert .image", {}};
  return {input, algorithm, invert};
}

TEST(ManPageTest, WritesEachOptionWithEscapedHyphensAndItsWords) {
  const std::string page = ManPage(Sample(), "3.1");
  // Using rfind at position 0 tests for a prefix, so this passes only when the page begins with
  // the title macro.
  EXPECT_EQ(page.rfind(".TH PICTAVO 1 ", 0), 0u);
  EXPECT_NE(page.find("Pictavo 3.1"), std::string::npos);
  // Every hyphen is written as \- so roff prints it as a plain hyphen. Short names come before the
  // long name, the value is in italics, and the long form joins its value with '='.
  EXPECT_NE(page.find("\\fB\\-i\\fR \\fIFILE\\fR, \\fB\\-\\-input=\\fR\\fIFILE\\fR"),
            std::string::npos);
  // The flag has no value after its name, and a full stop is added to the end of its description.
  EXPECT_NE(page.find("\\fB\\-\\-invert\\fR\nInvert .image.\n"), std::string::npos);
  EXPECT_NE(page.find("is one of: box, lanczos."), std::string::npos);
  EXPECT_NE(page.find(".SH EXIT STATUS"), std::string::npos);
  // No text line starts with a control character.
  EXPECT_EQ(page.find("\n.image"), std::string::npos);
}

TEST(CompletionTest, OffersOptionsWithTheirEqualsSignsAndKeywordCases) {
  const std::string script = BashCompletion(Sample());
  // In the word list, options that take a value end in '=' so the value follows directly, while
  // the flag has no '='.
  EXPECT_NE(script.find("\"--input= --resize-algorithm= --invert\""), std::string::npos);
  EXPECT_NE(script.find("--resize-algorithm) words=\"box lanczos\" ;;"), std::string::npos);
  // The previous word is lowercased with ${prev,,} before it is matched, and the first case arm is
  // the input's short name.
  EXPECT_NE(script.find("case \"${prev,,}\" in\n    -i)"), std::string::npos);
  EXPECT_NE(script.find("complete -F _pictavo pictavo"), std::string::npos);
}

}  // namespace
}  // namespace pictavo
