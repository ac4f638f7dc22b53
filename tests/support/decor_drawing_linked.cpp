// The test program links the drawing code itself: the calls through
// decor_module.h reach it without opening the module.

#include "decor/decor_drawing.h"

namespace {

const bool kLinked = (pictavo::UseDecorDrawing(pictavo::BuiltInDecorDrawing()), true);

}  // namespace
