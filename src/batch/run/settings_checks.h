#pragma once

#include <optional>
#include <string>
#include <vector>

#include "batch/run_events.h"
#include "decor/decor_resources.h"
#include "formats/format_tables.h"
#include "settings/settings.h"

namespace pictavo {

// The settings echo and the checks of the settings that would make every
// conversion fail, section by section: input format, output format,
// transform and adjustment, frame, watermark, naming. The echo holds the
// lines up to the first failed check, whose problem ends the review. A
// text-watermark run loads its font into `decor` here, a picture-watermark
// run its picture (a picture that cannot be used is a problem, with its
// reason).
struct SettingsReview {
  std::vector<EchoEvent> echo;
  std::optional<ProblemEvent> problem;
};

SettingsReview ReviewSettings(const Settings& settings, const FormatTables& formats,
                              const std::string& input_format, const std::string& output_format,
                              DecorResources& decor);

}  // namespace pictavo
