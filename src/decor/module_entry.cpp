// The entry of the drawing module pictavo-decor.so: the only symbol it
// exports. The copy of the core the module carries stays private to it.

#include "decor/decor_drawing.h"

extern "C" __attribute__((visibility("default"))) const pictavo::DecorDrawing*
pictavo_decor_drawing() {
  return pictavo::BuiltInDecorDrawing();
}
