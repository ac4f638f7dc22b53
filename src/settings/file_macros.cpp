/*
 * Turns a file name mask into an output name and path for one converted file. BuildOutputName
 * lower-cases the mask (or uses the default mask when it is empty), then expands each macro of
 * kMacros in list order through ExpandMacro, which looks up the macro's value in MacroValue and
 * substitutes it with ReplaceIgnoringCase. Values come from the run (the output extension and
 * folder), from the FileJob (input name, counter, random number and the depth and size worked out
 * by the conversion) and from the local clock.
 */
#include "settings/file_macros.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <optional>

#include "platform/ascii_text.h"
#include "settings/text_case.h"

namespace pictavo {
namespace {

// In the order in which masks and watermark texts are expanded.
constexpr std::array<std::string_view, 18> kMacros = {
    "%filename%", "%filename[u]%", "%filename[l]%", "%filename[t]%", "%ext%", "%ext[u]%",
    "%ext[t]%",   "%yyyy%",        "%mm%",          "%dd%",          "%hh%",  "%ii%",
    "%ss%",       "%bpp%",         "%width%",       "%height%",      "%rnd%", "%n%",
};

constexpr std::string_view kDefaultMask = "%filename%.%ext%";

// Scans left to right and skips a whole match once replaced, so the inserted value is not searched
// again: "a%EXT%b" with "%ext%" and value "png" gives "apngb".
std::string ReplaceIgnoringCase(std::string_view text, std::string_view macro,
                                std::string_view value) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    if (StartsWithIgnoringAsciiCase(text.substr(i), macro)) {
      out += value;
      i += macro.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

// At least five digits, padded on the left with "0"; a longer number is kept
// whole, since cutting it would give two files the same name.
std::string FiveDigits(int32_t value) {
  char buffer[16];
  // 42 gives "00042"; 123456 gives "123456".
  std::snprintf(buffer, sizeof buffer, "%05d", static_cast<int>(value));
  return buffer;
}

std::string TwoDigits(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

// Each call reads the clock again; localtime_r fills the broken-down local time.
std::tm LocalNow() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

// The last path segment without its last extension: "/in/photo.tar.gz" gives "photo.tar".
std::string InputName(const FileJob& file) {
  auto slash = file.inputPath.rfind('/');
  std::string_view name = file.inputPath;
  if (slash != std::string::npos) name.remove_prefix(slash + 1);
  return StripExtension(name);
}

// The value of one macro of the list; nothing for any other text.
std::optional<std::string> MacroValue(std::string_view macro, const RunState& run,
                                      const FileJob& file) {
  // The names compare exactly, so callers pass the lower-case spelling.
  if (macro == "%filename%") return InputName(file);
  if (macro == "%filename[u]%") return UpperText(InputName(file));
  if (macro == "%filename[l]%") return LowerText(InputName(file));
  if (macro == "%filename[t]%") return TitleText(InputName(file));
  if (macro == "%ext%") return run.OutputExtension;
  if (macro == "%ext[u]%") return UpperText(run.OutputExtension);
  if (macro == "%ext[t]%") return TitleText(run.OutputExtension);
  if (macro == "%yyyy%") {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d", LocalNow().tm_year + 1900);
    return buffer;
  }
  if (macro == "%mm%") return TwoDigits(LocalNow().tm_mon + 1);
  if (macro == "%dd%") return TwoDigits(LocalNow().tm_mday);
  if (macro == "%hh%") return TwoDigits(LocalNow().tm_hour);
  if (macro == "%ii%") return TwoDigits(LocalNow().tm_min);
  if (macro == "%ss%") return TwoDigits(LocalNow().tm_sec);
  if (macro == "%bpp%") return std::to_string(file.outputBpp);
  if (macro == "%width%") return std::to_string(file.resultWidth);
  if (macro == "%height%") return std::to_string(file.resultHeight);
  if (macro == "%rnd%") return FiveDigits(file.randomNumber);
  if (macro == "%n%") return FiveDigits(file.fileCounter);
  return std::nullopt;
}

}  // namespace

std::span<const std::string_view> FileNameMacros() {
  return kMacros;
}

// Cuts at the last dot: "a.b.c" gives "a.b", a name without a dot is kept whole.
std::string StripExtension(std::string_view name) {
  auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return std::string(name);
  return std::string(name.substr(0, dot));
}

// Only the last path segment is searched, so a dot in a folder name is not taken: "x.v2/file"
// gives "", "x/PIC.JPG" gives "jpg".
std::string LowerExtension(std::string_view path) {
  const size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  return LowerAscii(name.substr(dot + 1));
}

std::string ExpandMacro(std::string_view text, std::string_view macro, const RunState& run,
                        const FileJob& file) {
  // Macro names are matched in any case, so the value is looked up by the
  // lower-case name.
  auto value = MacroValue(LowerAscii(macro), run, file);
  // A text that is not one of the macros leaves the input as it is.
  if (!value) return std::string(text);
  return ReplaceIgnoringCase(text, macro, *value);
}

std::string OutputFolderFor(const Settings& settings, const RunState& run, const FileJob& file) {
  // relativeFolder is "" or ends in "/", so it can be appended as it is.
  return run.OutputFolder + (settings.KeepSubfolders ? file.relativeFolder : std::string());
}

std::string BuildOutputName(const Settings& settings, const RunState& run, const FileJob& file) {
  // The whole mask is lower-cased, so the exact search below finds macros written in any case, and
  // literal text ends up in lower case too: "IMG_%N%" with counter 7 gives "img_00007".
  std::string name = LowerText(settings.FilenameMask);
  if (name.empty()) name = kDefaultMask;
  for (std::string_view macro : kMacros) {
    if (name.find(macro) != std::string::npos) name = ExpandMacro(name, macro, run, file);
  }
  return name;
}

std::string BuildOutputPath(const Settings& settings, const RunState& run, const FileJob& file) {
  return OutputFolderFor(settings, run, file) + BuildOutputName(settings, run, file);
}

}  // namespace pictavo
