#include "decor/decor_module.h"

#include <dlfcn.h>

#include <atomic>

#include "decor/decor_resources.h"
#include "decor/frame.h"
#include "decor/image_watermark.h"
#include "decor/watermark.h"
#include "platform/process.h"

// fontconfig 2.14 loses a few blocks while it parses its configuration
// files; they are not ours to free. Builds with the leak checker are told to
// leave that library's blocks out of the report, so that our own leaks stay
// visible. The checker reads these from the executable, not from the module
// that loads fontconfig, so they are here, in the core, which every program
// that draws links.
#if defined(__SANITIZE_ADDRESS__)
#define PICTAVO_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PICTAVO_LEAK_CHECKED 1
#endif
#endif
#ifdef PICTAVO_LEAK_CHECKED
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
// Without this, every program that drew text would end by listing the
// suppressions used on standard error, which the runs' own tests read.
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}
#endif

namespace pictavo {
namespace {

using DecorDrawingEntry = const DecorDrawing* (*)();

std::atomic<const DecorDrawing*> given{nullptr};

struct Opened {
  const DecorDrawing* drawing = nullptr;
  std::string failure;
};

// Opens the module once per process; it stays loaded.
const Opened& OpenModule() {
  static const Opened opened = [] {
    Opened result;
    const std::string program_folder = ProgramFolder();
    std::string last_error;
    for (const std::string& folder : {program_folder, program_folder + "../lib/pictavo/",
                                      std::string(PICTAVO_DECOR_MODULE_DIR) + "/"}) {
      void* module = dlopen((folder + kDecorModuleName).c_str(), RTLD_NOW | RTLD_LOCAL);
      if (module == nullptr) {
        if (const char* error = dlerror()) last_error = error;
        continue;
      }
      auto entry = reinterpret_cast<DecorDrawingEntry>(dlsym(module, kDecorEntryName));
      const DecorDrawing* drawing = entry != nullptr ? entry() : nullptr;
      if (drawing != nullptr && drawing->abi == kDecorDrawingAbi) {
        result.drawing = drawing;
        return result;
      }
      last_error = folder + kDecorModuleName + " belongs to another build";
    }
    result.failure = "the drawing module " + std::string(kDecorModuleName) + " cannot be loaded" +
                     (last_error.empty() ? "" : ": " + last_error);
    return result;
  }();
  return opened;
}

}  // namespace

void UseDecorDrawing(const DecorDrawing* drawing) {
  given.store(drawing);
}

const DecorDrawing* DecorDrawingFunctions(std::string& failure) {
  if (const DecorDrawing* drawing = given.load()) return drawing;
  const Opened& opened = OpenModule();
  if (opened.drawing == nullptr) failure = opened.failure;
  return opened.drawing;
}

Bitmap ApplyFrame(Bitmap image, const Settings& settings, int width, int height) {
  if (!settings.DoFrame) return image;
  std::string failure;
  const DecorDrawing* drawing = DecorDrawingFunctions(failure);
  return drawing ? drawing->applyFrame(std::move(image), settings, width, height) : Bitmap();
}

Bitmap ApplyWatermark(Bitmap image, const Settings& settings, const RunState& run,
                      const FileJob& file, const DecorResources& decor, int width, int height,
                      std::string& failure) {
  if (settings.DoWatermark != 1 && settings.DoWatermark != 2) return image;
  const DecorDrawing* drawing = DecorDrawingFunctions(failure);
  return drawing ? drawing->applyWatermark(std::move(image), settings, run, file, decor, width,
                                           height, failure)
                 : Bitmap();
}

bool LoadWatermarkFont(const Settings& settings, DecorResources& decor) {
  std::string failure;
  const DecorDrawing* drawing = DecorDrawingFunctions(failure);
  if (drawing == nullptr) decor.font.reset();
  return drawing != nullptr && drawing->loadWatermarkFont(settings, decor);
}

std::string LoadWatermarkPicture(const Settings& settings, DecorResources& decor) {
  std::string failure;
  const DecorDrawing* drawing = DecorDrawingFunctions(failure);
  if (drawing == nullptr) decor.picture.reset();
  return drawing ? drawing->loadWatermarkPicture(settings, decor) : failure;
}

std::string LoadDecorResources(const Settings& settings, DecorResources& decor) {
  if (settings.DoWatermark != 1 && settings.DoWatermark != 2) return {};
  std::string failure;
  const DecorDrawing* drawing = DecorDrawingFunctions(failure);
  return drawing ? drawing->loadDecorResources(settings, decor) : failure;
}

HeldLayer PictureLayerSize(const Settings& settings) {
  std::string failure;
  const DecorDrawing* drawing = DecorDrawingFunctions(failure);
  return drawing ? drawing->pictureLayerSize(settings) : HeldLayer{};
}

}  // namespace pictavo
