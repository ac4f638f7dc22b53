#pragma once

#include <string>
#include <vector>

#include "docgen/option_catalogue.h"

namespace pictavo {

// The manual page pictavo(1) in roff (man macros): synopsis, description,
// every option of the catalogue with its keywords, exit status, files.
std::string ManPage(const std::vector<CatalogueOption>& options, const std::string& version);

}  // namespace pictavo
