/*
 * Encodes a bitmap into a FreeImage memory stream and hands the encoded bytes to one of two
 * writers. SaveImage and WriteImageFile both go through EncodeAndWrite and differ only in the
 * Placement they pass: ReplaceFile's new-file way, or WriteNewFile. The stream is closed by
 * MemoryCloser when EncodeAndWrite returns, so the bytes are written before then. Every failure
 * returns false and leaves a short reason in `failure`.
 */
#include "pipeline/save.h"

#include <cstring>
#include <memory>
#include <string_view>

#include "platform/replace_file.h"

namespace pictavo {
namespace {

struct MemoryCloser {
  void operator()(FIMEMORY* memory) const { FreeImage_CloseMemory(memory); }
};
using Memory = std::unique_ptr<FIMEMORY, MemoryCloser>;

std::string WriteFailure(int error) {
  return std::string("cannot write the output file: ") + std::strerror(error);
}

// How the encoded bytes reach the disk.
enum class Placement { kReplace, kNewOnly };

std::string FormatName(int fif) {
  const char* name = FreeImage_GetFormatFromFIF(static_cast<FREE_IMAGE_FORMAT>(fif));
  return name ? name : "the output format";
}

bool EncodeAndWrite(const Bitmap& image, int fif, int flags, const std::string& path,
                    Placement placement, std::string& failure) {
  // A null image keeps any reason the caller has already put in `failure` and sets its own only
  // when that is empty.
  if (!image) {
    if (failure.empty()) failure = "no image to save";
    return false;
  }
  Memory memory(FreeImage_OpenMemory());
  if (!memory) {
    failure = "not enough memory to encode the image";
    return false;
  }
  if (!FreeImage_SaveToMemory(static_cast<FREE_IMAGE_FORMAT>(fif), image.get(), memory.get(),
                              flags)) {
    failure = "FreeImage could not encode the image as " + FormatName(fif);
    return false;
  }
  BYTE* data = nullptr;
  DWORD size = 0;
  // An encoding of zero bytes counts as a failure, so an empty output file is never written.
  if (!FreeImage_AcquireMemory(memory.get(), &data, &size) || size == 0) {
    failure = "FreeImage could not encode the image as " + FormatName(fif);
    return false;
  }
  // The view points into the stream's own buffer, which stays valid only while `memory` is open,
  // that is, until this function returns.
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  int error = 0;
  const bool written = placement == Placement::kReplace
                           ? ReplaceFile(path, bytes, ReplaceWay::kNewFile, &error)
                           : WriteNewFile(path, bytes, &error);
  // `error` is the errno value reported by the writer, turned into text by strerror.
  if (!written) failure = WriteFailure(error);
  return written;
}

}  // namespace

bool SaveImage(const Bitmap& image, int fif, int flags, const std::string& path,
               std::string& failure) {
  return EncodeAndWrite(image, fif, flags, path, Placement::kReplace, failure);
}

bool WriteImageFile(const Bitmap& image, int fif, int flags, const std::string& path,
                    std::string& failure) {
  return EncodeAndWrite(image, fif, flags, path, Placement::kNewOnly, failure);
}

}  // namespace pictavo
