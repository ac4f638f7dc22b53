/*
 * Gathers the drawing functions and kDecorDrawingAbi into one static table and returns its
 * address, which stays valid for the whole process.
 */
#include "decor/decor_drawing.h"

namespace pictavo {

const DecorDrawing* BuiltInDecorDrawing() {
  static constexpr DecorDrawing kDrawing{
      kDecorDrawingAbi,     DrawFrame,          DrawWatermark,      OpenWatermarkFont,
      OpenWatermarkPicture, OpenDecorResources, MeasurePictureLayer};
  return &kDrawing;
}

}  // namespace pictavo
