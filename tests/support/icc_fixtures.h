#pragma once

// Colour profiles for fixtures, made with Little CMS, and the values Little
// CMS itself gives for a colour through them: what the pipeline's results
// are held against.

#include <array>
#include <cstdint>
#include <vector>

namespace pictavo::test_support {

// A CMYK profile unlike the built-in press profile: inks mixed by the plain
// subtractive formula, sampled into a table.
std::vector<uint8_t> SimpleCmykProfile();
// Adobe RGB (1998) primaries, D65, gamma 2.2.
std::vector<uint8_t> AdobeRgbProfile();
// sRGB primaries with a linear curve, as Photoshop gives 32-bit documents;
// and linear grey.
std::vector<uint8_t> LinearRgbProfile();
std::vector<uint8_t> LinearGreyProfile();

// sRGB (0..255, rounded) of 8-bit ink amounts (0 = no ink) or 16-bit ones
// through `profile`, perceptual with black point compensation.
std::array<int, 3> CmykToSrgb8(const std::vector<uint8_t>& profile, std::array<uint8_t, 4> ink);
std::array<int, 3> CmykToSrgb16(const std::vector<uint8_t>& profile, std::array<uint16_t, 4> ink);
// sRGB of an 8-bit RGB colour in `profile`.
std::array<int, 3> RgbToSrgb8(const std::vector<uint8_t>& profile, std::array<uint8_t, 3> rgb);

}  // namespace pictavo::test_support
