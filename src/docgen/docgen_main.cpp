// Writes the manual page and the bash completion of pictavo from the
// program's own option tables: pictavo-docgen <man page> <completion> <version>.
// With --list-options it prints the command line's long options of the
// settings field table instead, one a line, for the installation checks.

#include <fstream>
#include <iostream>

#include "docgen/completion.h"
#include "docgen/man_page.h"
#include "docgen/option_catalogue.h"
#include "platform/ascii_text.h"
#include "settings/field_table.h"

namespace {

bool Write(const char* path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out.flush());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::string(argv[1]) == "--list-options") {
    for (const pictavo::SettingsFieldRow& row : pictavo::SettingsFieldTable()) {
      if (!row.option.name.empty() && (row.option.places & pictavo::kOnCommandLine)) {
        std::cout << pictavo::LowerAscii(row.option.name) << "\n";
      }
    }
    return 0;
  }
  if (argc != 4) {
    std::cerr << "usage: pictavo-docgen MAN_PAGE COMPLETION VERSION\n";
    return 2;
  }
  const auto options = pictavo::OptionCatalogue();
  if (!Write(argv[1], pictavo::ManPage(options, argv[3])) ||
      !Write(argv[2], pictavo::BashCompletion(options))) {
    std::cerr << "pictavo-docgen: cannot write the outputs\n";
    return 1;
  }
  return 0;
}
