#pragma once

#include <string>

#include "decor/decor_resources.h"
#include "image/bitmap.h"
#include "pipeline/streaming/band_conversion.h"
#include "settings/file_job.h"
#include "settings/run_state.h"
#include "settings/settings.h"

namespace pictavo {

// Converts one input file into one output file through the fixed order of
// steps. Run-wide values (output folder, extension, format, save flags,
// target depth) come from `run`; the file's own values come from and go to
// `file`. Prints nothing. True when the output file was written.
bool ConvertImage(const Settings& settings, const RunState& run, const DecorResources& decor,
                  FileJob& file);

// Every step of ConvertImage before the save: fills the file's values and its
// output path and returns the image to save. When the document cannot be
// loaded the output path stays empty; when a later step loses the image the
// path is set and the returned image is empty. The reason is in
// file.failure either way.
Bitmap RenderImage(const Settings& settings, const RunState& run, const DecorResources& decor,
                   FileJob& file);

// A conversion in two halves, for callers that choose where the output goes
// once they have seen the file's values. Documents no step needs whole are
// only prepared by Render and converted a band at a time by Write; others
// are rendered whole by Render and encoded by Write. The references must
// outlive the object.
class Conversion {
 public:
  // Fills the file's values and output path as RenderImage does. False when
  // there is nothing to write (the reason is in file.failure).
  bool Render(const Settings& settings, const RunState& run, const DecorResources& decor,
              FileJob& file);
  // Writes the output at `path`: replacing the file there, or as a new file
  // that must not exist yet.
  enum class Placement { kReplace, kNewOnly };
  bool Write(const std::string& path, Placement placement, std::string& failure);

 private:
  const Settings* settings_ = nullptr;
  const RunState* run_ = nullptr;
  const DecorResources* decor_ = nullptr;
  FileJob file_;
  bool banded_ = false;
  BandPlan plan_;
  Bitmap image_;
};

}  // namespace pictavo
