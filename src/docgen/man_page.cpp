/*
 * Builds the pictavo(1) manual page as one roff string. The name, synopsis, description, exit
 * status and files sections are fixed text. The OPTIONS section turns each catalogue entry into a
 * tagged paragraph. Roff escapes every piece of catalogue text, and OptionHeading sets the short
 * and long spellings in bold and the value placeholder in italic.
 */
#include "docgen/man_page.h"

namespace pictavo {
namespace {

// Text safe for roff: backslashes doubled, hyphens as "\-", no line beginning
// with a control character.
std::string Roff(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      // A backslash becomes the escape \e, which prints a backslash instead of starting an escape
      // sequence.
      out += "\\e";
    } else if (c == '-') {
      // Hyphens become \- so that option names print with minus signs.
      out += "\\-";
    } else {
      out += c;
    }
  }
  // Only the start of the whole text is tested. A leading dot or apostrophe would turn the line
  // into a request, and the zero-width \& in front keeps it as text.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

std::string OptionHeading(const CatalogueOption& option) {
  std::string heading;
  for (const std::string& name : option.short_names) {
    heading += "\\fB" + Roff(name) + "\\fR";
    if (!option.value.empty()) heading += " \\fI" + Roff(option.value) + "\\fR";
    heading += ", ";
  }
  // Traced for short_names {"-i"}, value "FILE" and name "--input", the heading is \fB\-i\fR
  // \fIFILE\fR, \fB\-\-input=\fR\fIFILE\fR.
  heading += "\\fB" + Roff(option.name);
  heading += option.value.empty() ? "\\fR" : "=\\fR\\fI" + Roff(option.value) + "\\fR";
  return heading;
}

}  // namespace

std::string ManPage(const std::vector<CatalogueOption>& options, const std::string& version) {
  std::string page;
  page += ".TH PICTAVO 1 \"\" \"Pictavo " + version + "\" \"User Commands\"\n";
  page += ".SH NAME\npictavo \\- convert layered Photoshop documents (PSD) to JPEG\n";
  page +=
      ".SH SYNOPSIS\n.B pictavo\n\\fB\\-i\\fR \\fIFILE\\fR|\\fIFOLDER/\\fR|\\fILIST\\fR "
      "[\\fIoptions\\fR]\n.br\n.B pictavo\n";
  page +=
      ".SH DESCRIPTION\n"
      "Converts PSD documents to JPEG through a fixed pipeline of rotation, resizing, "
      "flipping, colour adjustment, greyscale, threshold, dither, a frame, a text or "
      "picture watermark and output depth.\n"
      "The input is one file, a folder written with its final \"/\", or a list file "
      "(.txt or .lst) of paths.\n"
      "Short options take the next word as their value; long options carry it after "
      "\"=\". Names match in any case; unknown options are skipped.\n"
      ".PP\nWithout \\fB\\-i\\fR the program opens its window.\n"
      "Long options may also be written as keys of the group [CLI] of a profile file "
      "(\\fB\\-\\-profile\\fR).\n";
  page += ".SH OPTIONS\n";
  for (const CatalogueOption& option : options) {
    page += ".TP\n" + OptionHeading(option) + "\n" + Roff(option.description) + ".\n";
    if (!option.words.empty()) {
      page += ".br\n\\fI" + Roff(option.value) + "\\fR is one of:";
      // The keywords follow the placeholder: the first after a space, the rest after commas, and a
      // period at the end, as in "WORD is one of: fast, slow."
      for (std::size_t i = 0; i < option.words.size(); ++i) {
        page += (i ? ", " : " ") + Roff(option.words[i]);
      }
      page += ".\n";
    }
  }
  page +=
      ".SH EXIT STATUS\n"
      "0 on every way out, unless \\fB\\-\\-exit\\-status\\fR is given: then 1 when a "
      "file failed or nothing was converted, and 2 after an \"Error: \" line about the "
      "parameters or settings.\n"
      "An interrupted run ends by its signal.\n";
  page +=
      ".SH FILES\n.TP\n\\fI$XDG_CONFIG_HOME/Quorvane/vexlo/config.ini\\fR\n"
      "The window's settings.\n"
      ".TP\n\\fI<prefix>/share/pictavo/gfx/\\fR, \\fI~/.local/share/pictavo/gfx/\\fR\n"
      "Themes of the window.\n"
      ".TP\n\\fI<prefix>/share/doc/pictavo/manual.html\\fR\nThe manual of both faces.\n";
  page += ".SH SEE ALSO\nhttps://quorvane.example/pictavo/\n";
  return page;
}

}  // namespace pictavo
