/*
 * Decides what the process does with its parameters. With no parameters it goes straight to window
 * mode and leaves the context untouched. Otherwise it prepares the context, answers informational
 * switches given as the first parameter, and applies every parameter. It then prints the error
 * line, falls back to window mode when no input was named, or runs the batch between the banner
 * and the optional pause.
 */
#include "app/dispatcher.h"

#include "app/command_line.h"
#include "app/console_run.h"
#include "app/exit_status.h"
#include "app/help_text.h"
#include "app/parameters.h"
#include "platform/console.h"
#include "platform/console_title.h"
#include "platform/key_press.h"
#include "settings/defaults.h"

namespace pictavo {
namespace {

void Prepare(Context& context) {
  // Format tables and run state are reset before the defaults are applied, so nothing from earlier
  // use of the context remains.
  context.formats = FormatTables{};
  ResetRunState(context);
  ApplyDefaults(context.settings, EnabledFormatsOf(context.formats), /*command_line=*/true);
  context.messages.Build();
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
  // The search resumes after the inserted text, so a replacement that contains `from` is not
  // scanned again and cannot loop forever.
  for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace

std::vector<std::string> BannerLines() {
  return {TitleString(), ReplaceAll(kCopyrightNotice, "\xC2\xA9", "(c)"), kHomePage, " "};
}

DispatchResult Dispatch(Context& context, const std::vector<std::string>& parameters) {
  // This returns before Prepare, so window mode receives the context unchanged.
  if (parameters.empty()) return {DispatchOutcome::WindowMode, {}};
  Prepare(context);

  // The informational switches count only as the first parameter.
  const std::string first = OptionName(parameters[0]);
  // Only parameters[0] is tested: "-x -U" never reaches the uninstall page.
  if (first == "-U") return {DispatchOutcome::UninstallPage, {}};
  if (first == "-T") {
    context.run.RunMode = "T";
    return {DispatchOutcome::Demonstration, ParameterAt(parameters, 1)};
  }
  if (first == "-V" || first == "--VERSION") {
    SetConsoleTitle(TitleString());
    PrintLine(VersionText());
    return {};
  }
  if (first == "-H" || first == "-?" || first == "--HELP") {
    SetConsoleTitle(TitleString());
    for (const std::string& line : HelpLines(ProgramName(), context.formats)) PrintLine(line);
    return {};
  }

  const ParsedCommandLine parsed = ApplyParameters(context, parameters);
  if (!parsed.error.empty()) {
    SetConsoleTitle(TitleString());
    PrintLine("Error: " + parsed.error);
    if (parsed.pause) WaitForKeyPress();
    // ExitStatusWanted gets the parameters as well as the settings, since the loop may have
    // stopped before reaching later options.
    const bool status = ExitStatusWanted(context.settings, parameters);
    return {DispatchOutcome::Done, {}, status ? kExitParameterError : kExitSuccess};
  }
  // Without an input option, the parameters stay applied but the window takes over.
  if (context.run.CommandLineInput != 1) return {DispatchOutcome::WindowMode, {}};

  SetConsoleTitle(TitleString());
  if (!parsed.quiet) {
    for (const std::string& line : BannerLines()) PrintLine(line);
  }
  // RunBatch returns the exit code, which depends on --exit-status.
  const int exit_code = RunBatch(context, parsed.quiet);
  if (parsed.pause) {
    PrintLine("Press any key to exit.");
    WaitForKeyPress();
  }
  return {DispatchOutcome::Done, {}, exit_code};
}

}  // namespace pictavo
