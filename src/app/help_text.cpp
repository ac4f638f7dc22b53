/*
 * Builds the help screen from a fixed template and derives the program name from the executable
 * path. Each template line's placeholders are filled with the program name and, on the example
 * lines only, a format key. Each single-file example draws its own random input format, and the
 * conversion example always shows the first enabled output format.
 */
#include "app/help_text.h"

#include <random>

#include "platform/process.h"
#include "settings/message_table.h"

namespace pictavo {
namespace {

// "%s1%" is the program, "%s2%" a format key.
constexpr const char* kHelpTemplate[] = {
    " ",
    "Usage: %s1% -i <filename> [options]",
    " ",
    "  %s1% -i example.%s2%",
    "  %s1% -i /tmp/example.%s2%",
    "  %s1% -i /tmp/example.%s2% -o /tmp/converted",
    "  %s1% -i /tmp/filelist.txt",
    "  %s1% -i /tmp/ -o /tmp/converted --jpg-quality=95",
    "  %s1% -i /tmp/ -o /tmp/converted -c %s2% --jpg-quality=95",
    " ",
    "Options:",
    " ",
    "  -h, -?, --help            Display this help and exit",
    "  -i FILE, --input=FILE     Set input file/list/folder",
    "  -o PATH, --output=PATH    Set output folder",
    "  -c STR, --conversion=STR  Set output extension, STR = (jpg | bmp | ...)",
    " ",
    "Advanced options:",
    " ",
    "  --width=NUM               Set output image width",
    "  --height=NUM              Set output image height",
    "  --filename-mask=STR       Define output filename format",
    "  --flip-horizontal         Flip output image horizontally",
    "  --flip-vertical           Flip output image vertically",
    "  --brightness=NUM          Set output image brightness, NUM = -100..100",
    "  --contrast=NUM            Set output image contrast, NUM = -100..100",
    "  --gamma=NUM               Set output image gamma, NUM = 0.01..9.99",
    "  --invert                  Invert output image",
    "  --greyscale               Greyscale output image",
    "  --profile=FILE            Set configuration file with required settings",
    "    ...                     Refer documentation for all available options",
    " ",
    "Other options:",
    " ",
    "  -q, --quiet               Don't print status messages to stdout",
    "  -d, --debug               Print debug information to stdout",
    "  -p, --pause               Pause at exit",
    "  -v, --version             Display version information and exit",
};

// An empty list gives an empty text, so the placeholder is filled with nothing. The engine is
// seeded once per thread from random_device and then reused on later calls.
std::string RandomEntry(const std::vector<std::string>& list) {
  if (list.empty()) return {};
  static thread_local std::mt19937 engine{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, list.size() - 1);
  return list[pick(engine)];
}

}  // namespace

std::vector<std::string> HelpLines(std::string_view program, const FormatTables& formats) {
  // With no output format enabled, the conversion example gets an empty key.
  const std::string output =
      formats.EnabledOutputFormats.empty() ? std::string() : formats.EnabledOutputFormats[0];
  std::vector<std::string> lines;
  int number = 0;
  for (const char* line : kHelpTemplate) {
    ++number;
    std::string second;
    // number counts template entries from 1. Entries 4 to 6 are the three single-file examples,
    // each drawing its own input key. Entry 9 is the "-c" example, which takes the output key.
    if (number >= 4 && number <= 6) second = RandomEntry(formats.EnabledInputFormats);
    if (number == 9) second = output;
    lines.push_back(FillPlaceholders(line, program, second));
  }
  return lines;
}

std::string ProgramName() {
  std::string name = ExecutablePath();
  auto slash = name.rfind('/');
  if (slash != std::string::npos) name.erase(0, slash + 1);
  auto dot = name.rfind('.');
  // dot > 0 keeps a name that only begins with a dot, such as ".hidden", whole, while "tool.bin"
  // becomes "tool".
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name.empty() ? std::string("pictavo") : name;
}

}  // namespace pictavo
