#pragma once

#include <cstdint>
#include <string>

namespace pictavo {

// Appends the UTF-8 form of the code point `code` (at most U+10FFFF; callers
// put U+FFFD in place of surrogates and other values that are not
// characters).
void AppendUtf8(std::string& out, uint32_t code);

}  // namespace pictavo
