#include "app/profile.h"

#include "app/long_options.h"
#include "platform/ascii_text.h"
#include "settings/ini_file.h"

namespace pictavo {

bool ReadProfile(Settings& settings, const std::string& path, std::string* invalid) {
  if (path.empty()) return false;
  std::optional<IniFile> file = IniFile::Load(path);
  if (!file) return false;
  // Keys are long-option names; those the profile may not hold (input,
  // output, conversion, profile and the run switches) are not profile rows of
  // the table and fall through as unknown, like any other stranger key.
  for (const IniEntry& entry : file->Entries("CLI")) {
    const OptionResult result =
        ApplyLongOption(settings, entry.key, TrimSpacesAndTabs(entry.value), OptionSource::Profile);
    if (result == OptionResult::Invalid && invalid && invalid->empty()) *invalid = entry.key;
  }
  return true;
}

}  // namespace pictavo
