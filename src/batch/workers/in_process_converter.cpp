/*
 * Forwards both calls to one Conversion, so Save writes whatever the latest Render produced,
 * replacing any file already there.
 */
#include "batch/workers/in_process_converter.h"

namespace pictavo {

bool InProcessConverter::Convert(FileJob& file) {
  return conversion_.Render(settings_, run_, decor_, file);
}

bool InProcessConverter::Save(const std::string& path, std::string& failure) {
  return conversion_.Write(path, Conversion::Placement::kReplace, failure);
}

}  // namespace pictavo
