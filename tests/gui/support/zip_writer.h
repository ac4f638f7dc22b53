#pragma once

// Writes small ZIP archives for the theme tests.

#include <string>
#include <utility>
#include <vector>

namespace pictavo::gui {

using ZipContent = std::vector<std::pair<std::string, std::string>>;  // name, bytes

// Writes `content` as a ZIP file at `path`; false when it cannot.
bool WriteZip(const std::string& path, const ZipContent& content);

// A PNG of `width` x `height` filled with one opaque colour (0xRRGGBB).
std::string SolidPng(int width, int height, unsigned rgb);

// The width and height stored in a PNG's header; {0, 0} when it is no PNG.
std::pair<int, int> PngSize(const std::string& png);

}  // namespace pictavo::gui
