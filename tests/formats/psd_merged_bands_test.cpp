// The band decoder of the merged image against the values the fixture writer
// stored, over every band height, both compressions, both depths and both
// file versions; and its refusals of damaged data.

#include "formats/psd_merged_bands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/psd_writer.h"

namespace pictavo {
namespace {

using test_support::PsdCompression;
using test_support::PsdMode;
using test_support::PsdSpec;

double Stored(uint32_t x, uint32_t y, uint32_t c, uint16_t depth) {
  const uint32_t v = (x * 5 + y * 11 + c * 83) % 256;
  return depth == 16 ? v * 256 + (x * 3 + y) % 256 : v;
}

struct Case {
  uint16_t depth;
  PsdCompression compression;
  uint16_t version;
};

TEST(PsdMergedBandsTest, DecodesEveryRowOfEveryChannelInBandsOfAnyHeight) {
  for (const Case& k : {Case{8, PsdCompression::kRaw, 1}, Case{8, PsdCompression::kRle, 1},
                        Case{16, PsdCompression::kRaw, 1}, Case{16, PsdCompression::kRle, 1},
                        Case{8, PsdCompression::kRle, 2}}) {
    PsdSpec spec;
    spec.width = 13;
    spec.height = 11;
    spec.depth = k.depth;
    spec.compression = k.compression;
    spec.version = k.version;
    spec.alpha = true;  // a fourth channel that is not read
    const std::vector<uint8_t> bytes = test_support::WritePsd(
        spec, [&](uint32_t x, uint32_t y, uint32_t c) { return Stored(x, y, c, k.depth); });
    const PsdMemorySource source(bytes);
    const std::optional<PsdHeader> header = ReadPsdHeader(source);
    ASSERT_TRUE(header);
    for (uint32_t band : {1u, 4u, 11u}) {
      const std::string what = std::to_string(k.depth) + "-bit, compression " +
                               std::to_string(static_cast<int>(k.compression)) + ", version " +
                               std::to_string(k.version) + ", bands of " + std::to_string(band);
      PsdMergedBands bands;
      ASSERT_TRUE(bands.Open(source, *header, 3)) << what << ": " << bands.failure();
      ASSERT_EQ(bands.RowBytes(), 13u * k.depth / 8) << what;
      std::vector<std::vector<uint8_t>> planes(3, std::vector<uint8_t>(band * bands.RowBytes()));
      uint8_t* pointers[3] = {planes[0].data(), planes[1].data(), planes[2].data()};
      uint32_t top = 0;
      while (bands.RowsLeft() > 0) {
        const uint32_t rows = std::min(band, bands.RowsLeft());
        ASSERT_TRUE(bands.Read(rows, pointers)) << what << ": " << bands.failure();
        for (uint32_t c = 0; c < 3; ++c) {
          for (uint32_t y = 0; y < rows; ++y) {
            for (uint32_t x = 0; x < 13; ++x) {
              const uint8_t* at = planes[c].data() + y * bands.RowBytes() + x * (k.depth / 8);
              const uint32_t got = k.depth == 16 ? (at[0] << 8 | at[1]) : at[0];
              ASSERT_EQ(got, Stored(x, top + y, c, k.depth))
                  << what << " at " << x << ", " << top + y << " channel " << c;
            }
          }
        }
        top += rows;
      }
      EXPECT_EQ(top, 11u) << what;
      EXPECT_FALSE(bands.Read(1, pointers)) << what;  // nothing left
    }
  }
}

// Damage found while opening or reading is refused with a reason, whatever
// part of the data it is in.
TEST(PsdMergedBandsTest, RefusesDamagedImageData) {
  PsdSpec spec;
  spec.width = 40;
  spec.height = 6;
  spec.compression = PsdCompression::kRle;
  test_support::PsdLayout layout;
  const std::vector<uint8_t> good = test_support::WritePsd(
      spec, [](uint32_t x, uint32_t, uint32_t) { return x % 3; }, &layout);
  struct Damage {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<Damage> damages;
  std::vector<uint8_t> counts_cut = good;
  counts_cut.resize(layout.row_counts + 3);
  damages.push_back({"cut in the row counts", counts_cut});
  std::vector<uint8_t> row_cut = good;
  row_cut.resize(good.size() - 2);
  damages.push_back({"cut in the last row", row_cut});
  std::vector<uint8_t> long_row = good;
  long_row[layout.first_row] = 127;  // a literal run longer than the row's packets hold
  damages.push_back({"a packet past its row", long_row});
  std::vector<uint8_t> raw_cut = test_support::WritePsd(
      [] {
        PsdSpec raw;
        raw.width = 40;
        raw.height = 6;
        return raw;
      }(),
      [](uint32_t, uint32_t, uint32_t) { return 7; });
  raw_cut.resize(raw_cut.size() - 1);
  damages.push_back({"raw data cut short", raw_cut});

  for (const Damage& d : damages) {
    const PsdMemorySource source(d.bytes);
    const std::optional<PsdHeader> header = ReadPsdHeader(source);
    ASSERT_TRUE(header) << d.name;
    PsdMergedBands bands;
    bool ok = bands.Open(source, *header, 3);
    std::vector<std::vector<uint8_t>> planes(3, std::vector<uint8_t>(6 * 40));
    uint8_t* pointers[3] = {planes[0].data(), planes[1].data(), planes[2].data()};
    if (ok) ok = bands.Read(6, pointers);
    EXPECT_FALSE(ok) << d.name;
    EXPECT_FALSE(bands.failure().empty()) << d.name;
  }
}

}  // namespace
}  // namespace pictavo
