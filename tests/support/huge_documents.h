#pragma once

// Photoshop documents that claim large sizes in small files, for tests of
// the memory budget: a bare header, and complete documents whose rows are
// all alike, so that RLE packs a document of 30000 x 30000 pixels into a
// few megabytes.

#include <cstdint>
#include <vector>

#include "formats/psd_validator.h"

namespace pictavo::test_support {

// 40 bytes: a valid header of w x h, then nothing but three empty section
// lengths. The header can be read; the document fails validation for its
// missing image data.
std::vector<uint8_t> PsdHeaderOnly(uint32_t w, uint32_t h, PsdColourMode mode, uint16_t depth,
                                   uint16_t channels);

// A complete, valid document of w x h in `mode` at `depth` (1 for bitmap
// mode) with `channels` channels, every sample 0, its image data RLE
// compressed and no image resources.
std::vector<uint8_t> UniformRlePsd(uint32_t w, uint32_t h, PsdColourMode mode, uint16_t depth,
                                   uint16_t channels);

}  // namespace pictavo::test_support
