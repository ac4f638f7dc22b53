/*
 * Walks the parameter list once, in order, sending each recognised option to one of three places:
 * the run state (input path, output folder, output extension, debug mode), the settings (long
 * options and profiles) or the returned flags (quiet, pause). The first error stored in the result
 * stops the walk, and the options handled before it stay applied. The dispatcher reads the result,
 * together with run.CommandLineInput, to choose between an error line, window mode and a batch
 * run.
 */
#include "app/command_line.h"

#include "app/long_options.h"
#include "app/parameters.h"
#include "app/profile.h"

namespace pictavo {
namespace {

constexpr const char* kIncorrectParameters = "Incorrect number of parameters";
constexpr const char* kInvalidProfile = "Invalid profile file";

bool IsLongForm(const std::string& parameter) {
  // Only the start of the text is tested, so "--x" is long form while "-x" and "a--x" are not.
  return parameter.rfind("--", 0) == 0;
}

}  // namespace

ParsedCommandLine ApplyParameters(Context& context, const std::vector<std::string>& parameters) {
  ParsedCommandLine parsed;
  RunState& run = context.run;

  // Checking the error in the loop condition ends the walk right after the first failing
  // parameter.
  for (std::size_t i = 0; i < parameters.size() && parsed.error.empty(); ++i) {
    const std::string& parameter = parameters[i];
    const std::string name = OptionName(parameter);
    if (name.empty()) continue;

    // -i, -o and -c take the next parameter as their value; --input=,
    // --output= and --conversion= carry it. Either way a value beginning with
    // "-" is another option, so the value is missing. (The next parameter is
    // judged as written: "-i --output=x" lacks an input, it does not read x.)
    std::string* path_target = nullptr;
    if (name == "-I" || name == "--INPUT") {
      // Only the input option marks a command-line input; the dispatcher runs a batch only when it
      // is set.
      run.CommandLineInput = 1;
      path_target = &run.InputPath;
    } else if (name == "-O" || name == "--OUTPUT") {
      path_target = &run.OutputFolder;
    } else if (name == "-C" || name == "--CONVERSION") {
      path_target = &run.OutputExtension;
    }
    if (path_target) {
      std::string value;
      if (IsLongForm(parameter)) {
        value = OptionValue(parameter);
      } else {
        // The value is consumed even when it is then refused: in "-o -q" the "-q" is taken as the
        // value, the error is set, and -q is never applied as an option.
        value = ParameterAt(parameters, ++i);
      }
      if (value.empty() || value[0] == '-') {
        parsed.error = kIncorrectParameters;
      } else {
        *path_target = value;
      }
      // A path option is finished here, so it never reaches the checks below.
      continue;
    }

    if (name == "-D" || name == "--DEBUG") {
      run.RunMode = "DEBUG";
    } else if (name == "-Q" || name == "--QUIET") {
      parsed.quiet = true;
    } else if (name == "-P" || name == "--PAUSE") {
      parsed.pause = true;
    } else if (name == "--PROFILE") {
      const std::string value = OptionValue(parameter);
      // Unlike the path options, only a leading "--" is refused here, so a value such as "-x"
      // still reaches ReadProfile.
      if (value.empty() || value.rfind("--", 0) == 0) {
        parsed.error = kIncorrectParameters;
      } else {
        std::string invalid;
        if (!ReadProfile(context.settings, value, &invalid)) {
          parsed.error = kInvalidProfile;
        } else if (!invalid.empty()) {
          parsed.error = InvalidValueText(invalid);
        }
      }
    } else if (IsLongForm(parameter)) {
      const OptionResult result = ApplyLongOption(context.settings, name, OptionValue(parameter),
                                                  OptionSource::CommandLine);
      if (result == OptionResult::Refused) parsed.error = kIncorrectParameters;
      if (result == OptionResult::Invalid) parsed.error = InvalidValueText(name);
    }
  }
  return parsed;
}

}  // namespace pictavo
