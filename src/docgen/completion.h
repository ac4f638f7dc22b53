#pragma once

#include <string>
#include <vector>

#include "docgen/option_catalogue.h"

namespace pictavo {

// A bash completion script for pictavo: long options after "--" (with their
// "=" when they take a value), the keywords after "--resize-algorithm=" and
// the like, file names for the values that name files or folders.
std::string BashCompletion(const std::vector<CatalogueOption>& options);

}  // namespace pictavo
