#pragma once

#include <string>
#include <vector>

#include "settings/settings.h"

namespace pictavo {

// The format keys a build enables, in their order; the first of each list is
// the default input and conversion format.
struct EnabledFormats {
  std::vector<std::string> input;
  std::vector<std::string> output;
};

// Writes every stored field of the settings record with its code default.
// Keep Aspect Ratio is 0 for a command-line run and 1 otherwise; the window
// position is centred on a 100-pixel fallback desktop; dates become now.
void ApplyDefaults(Settings& settings, const EnabledFormats& formats, bool command_line);

// Draws a value for the random-number macro, uniformly from 1 to 99999.
int32_t DrawRandomNumber();

}  // namespace pictavo
