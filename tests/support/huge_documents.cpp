#include "support/huge_documents.h"

namespace pictavo::test_support {
namespace {

void PutBe(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::vector<uint8_t> Header(uint32_t w, uint32_t h, PsdColourMode mode, uint16_t depth,
                            uint16_t channels) {
  std::vector<uint8_t> psd = {'8', 'B', 'P', 'S'};
  PutBe(psd, 1, 2);  // version
  PutBe(psd, 0, 6);  // reserved
  PutBe(psd, channels, 2);
  PutBe(psd, h, 4);
  PutBe(psd, w, 4);
  PutBe(psd, depth, 2);
  PutBe(psd, static_cast<uint16_t>(mode), 2);
  PutBe(psd, 0, 4);  // colour mode data
  PutBe(psd, 0, 4);  // image resources
  PutBe(psd, 0, 4);  // layer and mask information
  return psd;
}

}  // namespace

std::vector<uint8_t> PsdHeaderOnly(uint32_t w, uint32_t h, PsdColourMode mode, uint16_t depth,
                                   uint16_t channels) {
  return Header(w, h, mode, depth, channels);
}

std::vector<uint8_t> UniformRlePsd(uint32_t w, uint32_t h, PsdColourMode mode, uint16_t depth,
                                   uint16_t channels) {
  const uint64_t row_bytes = depth == 1 ? (w + 7) / 8 : uint64_t{w} * (depth / 8);
  // PackBits: runs of up to 128 equal bytes, two bytes each.
  std::vector<uint8_t> row;
  for (uint64_t left = row_bytes; left > 0;) {
    const uint64_t run = left < 128 ? left : 128;
    // 257 - run repeats the next byte `run` times; a run of one wraps to 0,
    // a literal of that one byte.
    row.push_back(static_cast<uint8_t>(257 - run));
    row.push_back(0);
    left -= run;
  }
  std::vector<uint8_t> psd = Header(w, h, mode, depth, channels);
  PutBe(psd, 1, 2);  // RLE
  const uint64_t rows = uint64_t{channels} * h;
  psd.reserve(psd.size() + rows * (2 + row.size()));
  for (uint64_t i = 0; i < rows; ++i) PutBe(psd, row.size(), 2);
  for (uint64_t i = 0; i < rows; ++i) psd.insert(psd.end(), row.begin(), row.end());
  return psd;
}

}  // namespace pictavo::test_support
