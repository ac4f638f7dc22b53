#include "image/bitmap_costs.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace pictavo {

uint64_t BitmapBytes(uint64_t width, uint64_t height, unsigned bits) {
  return (width * bits + 31) / 32 * 4 * height;
}

RotationCost GrowingRotationCost(uint64_t width, uint64_t height, unsigned bits, int angle) {
  // FreeImage turns the other way round (its rows run bottom-up), brings the
  // angle into [0, 360), takes the quarter turns into a copy first and
  // shears that by what is left, in (-45, 45] or above 315 degrees.
  double rest = std::fmod(-static_cast<double>(angle), 360.0);
  if (rest < 0) rest += 360.0;
  uint64_t w = width, h = height, quarter = 0;
  const auto turn = [&](double by, bool swaps) {
    rest -= by;
    if (swaps) std::swap(w, h);
    quarter = BitmapBytes(w, h, bits);
  };
  if (rest > 45 && rest <= 135) {
    turn(90, true);
  } else if (rest > 135 && rest <= 225) {
    turn(180, false);
  } else if (rest > 225 && rest <= 315) {
    turn(270, true);
  }
  if (rest == 0) return {w, h, quarter != 0 ? quarter : BitmapBytes(w, h, bits)};

  const double radians = rest * std::numbers::pi / 180.0;
  const double sine = std::fabs(std::sin(radians));
  const double half_tangent = std::fabs(std::tan(radians / 2));
  const double cosine = std::cos(radians);
  const auto whole = [](double x) { return static_cast<uint64_t>(x + 0.5); };
  const uint64_t w1 = w + whole(static_cast<double>(h) * half_tangent);
  const uint64_t h2 = whole(static_cast<double>(w) * sine + static_cast<double>(h) * cosine) + 1;
  const uint64_t w3 = whole(static_cast<double>(h) * sine + static_cast<double>(w) * cosine) + 1;
  const uint64_t first = BitmapBytes(w1, h, bits);
  const uint64_t second = BitmapBytes(w1, h2, bits);
  const uint64_t third = BitmapBytes(w3, h2, bits);
  return {w3, h2, quarter + std::max(first + second, second + third)};
}

}  // namespace pictavo
