#pragma once

#include <string>

#include "image/bitmap.h"

namespace pictavo {

// Encodes `image` as format `fif` with `flags` and puts it at `path` by
// ReplaceFile's new-file way (platform/replace_file.h), so a failed save
// never leaves a partial file under the output name nor harms an existing
// file there. An existing file is replaced without a question. False, with a short
// reason in `failure`, when anything goes wrong; no temporary file remains.
bool SaveImage(const Bitmap& image, int fif, int flags, const std::string& path,
               std::string& failure);

// Encodes `image` as SaveImage does and writes the bytes to `path`, which must
// not exist yet, flushed to the disk; nothing is renamed. Lets a conversion
// worker prepare a result that its driver puts in place later. False, with a
// short reason in `failure` and no file at `path`, when anything goes wrong.
bool WriteImageFile(const Bitmap& image, int fif, int flags, const std::string& path,
                    std::string& failure);

}  // namespace pictavo
