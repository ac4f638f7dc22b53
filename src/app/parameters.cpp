/*
 * Turns argv into cleaned parameter texts and splits a parameter into its upper-case option name
 * and its value.
 */
#include "app/parameters.h"

#include "platform/ascii_text.h"

namespace pictavo {

std::vector<std::string> ParametersFromArgv(int argc, char** argv) {
  std::vector<std::string> parameters;
  for (int i = 1; i < argc; ++i) {
    std::string text;
    for (const char* p = argv[i]; *p; ++p) {
      // Quotes are dropped anywhere in the argument, not only at its ends, and the text is trimmed
      // afterwards.
      if (*p != '"') text.push_back(*p);
    }
    parameters.emplace_back(TrimSpaces(text));
  }
  return parameters;
}

std::string ParameterAt(const std::vector<std::string>& parameters, std::size_t index) {
  return index < parameters.size() ? parameters[index] : std::string();
}

std::string OptionName(std::string_view parameter) {
  if (parameter.empty() || parameter[0] != '-') return {};
  if (parameter.substr(0, 2) == "--") {
    return UpperAscii(parameter.substr(0, parameter.find('=')));
  }
  return UpperAscii(parameter);
}

std::string OptionValue(std::string_view parameter) {
  if (parameter.substr(0, 2) == "--") {
    // Only an "=" after the leading "--" counts, so a short option such as "-q=1" comes back
    // whole.
    auto equals = parameter.find('=', 2);
    if (equals != std::string_view::npos) return std::string(parameter.substr(equals + 1));
  }
  return std::string(parameter);
}

}  // namespace pictavo
