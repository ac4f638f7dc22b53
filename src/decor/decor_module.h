#pragma once

// The drawing of frames and watermarks (Cairo, Pango, fontconfig and what
// they pull in) lives in a module, pictavo-decor.so, that a process opens the
// first time it draws a frame or a watermark, or loads a watermark's font or
// picture: the command line and the workers of runs without them never load
// those libraries. ApplyFrame, ApplyWatermark, LoadWatermarkFont,
// LoadWatermarkPicture, LoadDecorResources and PictureLayerSize are defined
// here, in the core, and call the module's functions; when the module cannot
// be opened each fails as a value, with the reason where its declaration
// has room for one.

#include <string>

#include "decor/decor_resources.h"
#include "image/bitmap.h"
#include "image/bitmap_costs.h"
#include "settings/file_job.h"
#include "settings/run_state.h"
#include "settings/settings.h"

namespace pictavo {

// The module's functions, in the order of the declarations they stand behind.
struct DecorDrawing {
  int abi;
  Bitmap (*applyFrame)(Bitmap image, const Settings& settings, int width, int height);
  Bitmap (*applyWatermark)(Bitmap image, const Settings& settings, const RunState& run,
                           const FileJob& file, const DecorResources& decor, int width, int height,
                           std::string& failure);
  bool (*loadWatermarkFont)(const Settings& settings, DecorResources& decor);
  std::string (*loadWatermarkPicture)(const Settings& settings, DecorResources& decor);
  std::string (*loadDecorResources)(const Settings& settings, DecorResources& decor);
  HeldLayer (*pictureLayerSize)(const Settings& settings);
};

// Changes whenever DecorDrawing does: a module of another build is refused.
inline constexpr int kDecorDrawingAbi = 1;
inline constexpr const char* kDecorModuleName = "pictavo-decor.so";
// The module's exported function that returns its table.
inline constexpr const char* kDecorEntryName = "pictavo_decor_drawing";

// Uses `drawing` instead of opening the module: for programs that link the
// drawing code themselves (the tests).
void UseDecorDrawing(const DecorDrawing* drawing);

// The drawing functions, the module being opened on the first call (beside
// the executable, in <executable>/../lib/pictavo/, then in the installation's
// lib/pictavo/). Nothing, with the reason in `failure`, when it cannot be.
const DecorDrawing* DecorDrawingFunctions(std::string& failure);

}  // namespace pictavo
