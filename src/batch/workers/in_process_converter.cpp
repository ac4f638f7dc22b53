#include "batch/workers/in_process_converter.h"

#include "pipeline/convert_image.h"
#include "pipeline/save.h"

namespace pictavo {

bool InProcessConverter::Convert(FileJob& file) {
  image_ = RenderImage(settings_, run_, decor_, file);
  if (file.outputPath.empty()) return false;  // nothing was loaded
  if (!image_) {
    if (file.failure.empty()) file.failure = "no image to save";
    return false;
  }
  return true;
}

bool InProcessConverter::Save(const std::string& path, std::string& failure) {
  const Bitmap image = std::move(image_);
  return SaveImage(image, run_.OutputFif, run_.SaveFlags, path, failure);
}

}  // namespace pictavo
