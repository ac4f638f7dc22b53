#pragma once

// The image resources and colour mode data that change how a document's
// pixels are read: its colour profile, its resolution, whether its merged
// image is real, and the palette of an indexed document.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/psd_reader.h"

namespace pictavo {

struct PsdResources {
  // The embedded ICC profile (resource 1039); empty when there is none.
  std::vector<uint8_t> icc_profile;
  // Pixels per inch (resource 1005); unset when the document does not say.
  std::optional<double> dpi_x, dpi_y;
  // False when the version info (resource 1057) says the merged image is a
  // placeholder; documents without that resource have a real one.
  bool real_merged_data = true;
  // The colour mode data of an indexed document: 256 reds, 256 greens, 256
  // blues. Empty for other modes or when the table is not 768 bytes long.
  std::vector<uint8_t> palette;
};

// Profiles larger than this are ignored, not read: no real profile comes
// near it, and the document must not choose what is allocated.
inline constexpr uint32_t kMaxIccProfileBytes = 16u * 1024 * 1024;

// Reads the resources of a document whose header has been validated. Fails
// (with a reason) only when the sections cannot be read at all.
std::optional<PsdResources> ReadPsdResources(const PsdSource& source, std::string& failure);
std::optional<PsdResources> ReadPsdResourcesOfFile(const std::string& path, std::string& failure);

}  // namespace pictavo
