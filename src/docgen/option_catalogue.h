#pragma once

#include <string>
#include <vector>

namespace pictavo {

// One option as the manual page and the shell completion present it.
struct CatalogueOption {
  std::string name;                      // the long option, lower case: "--jpg-quality"
  std::vector<std::string> short_names;  // "-i", "-?": the help text's short spellings
  std::string value;               // the value's placeholder ("NUM", "FILE"); empty for a switch
  std::string description;         // one line
  std::vector<std::string> words;  // the keywords a keyword value takes, lower case
  bool takes_path = false;         // the value names a file or folder
};

// Every option of the command line, gathered from where the program itself
// keeps them: first the options of the help text in its order (with its
// descriptions), then every other long option of the settings field table in
// table order. Table options get their value kind and keywords from the
// table whether or not the help text names them.
std::vector<CatalogueOption> OptionCatalogue();

}  // namespace pictavo
