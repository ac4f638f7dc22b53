#pragma once

// What bitmaps cost in memory, worked out from sizes alone before anything
// is allocated: the pipeline's peak estimate and the decoration layers'
// limits both count with these.

#include <cstdint>

namespace pictavo {

// Bytes of a FreeImage bitmap of w x h at `bits` per pixel (rows padded to
// four bytes).
uint64_t BitmapBytes(uint64_t width, uint64_t height, unsigned bits);

// Turning an image of w x h at `bits` per pixel by `angle` degrees with
// FreeImage_Rotate, which grows the canvas to hold the turned image: the size
// it gives, and what it holds beside the image it turns (a quarter-turned
// copy for angles past 45 degrees, then two of its three sheared canvases at
// a time).
struct RotationCost {
  uint64_t width = 0;
  uint64_t height = 0;
  uint64_t beside_bytes = 0;
};
RotationCost GrowingRotationCost(uint64_t width, uint64_t height, unsigned bits, int angle);

// The picture watermark a run holds for every file (DecorResources), as a
// 32-bit layer after its rotation; 0 x 0 for other runs.
struct HeldLayer {
  uint64_t width = 0;
  uint64_t height = 0;
};

}  // namespace pictavo
