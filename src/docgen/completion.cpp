/*
 * Builds, as one string, a bash completion script for pictavo from the option catalogue. A first
 * pass gathers the option names, a case arm per option with keywords, and the long and short names
 * of the options that take a path. The script then completes, in order, a file after a short path
 * option, a keyword or file after "--option=", an option name for a word starting with "-", and a
 * file otherwise.
 */
#include "docgen/completion.h"

namespace pictavo {

std::string BashCompletion(const std::vector<CatalogueOption>& options) {
  std::string names;
  std::string keyword_cases;
  std::string path_options;
  std::string short_paths;
  for (const CatalogueOption& option : options) {
    // A trailing "=" marks options that take a value; the script later uses it to turn off the
    // space after a single such match.
    names += " " + option.name + (option.value.empty() ? "" : "=");
    if (!option.words.empty()) {
      keyword_cases += "    " + option.name + ") words=\"";
      for (std::size_t i = 0; i < option.words.size(); ++i) {
        keyword_cases += (i ? " " : "") + option.words[i];
      }
      keyword_cases += "\" ;;\n";
    }
    if (option.takes_path) {
      path_options += (path_options.empty() ? "" : "|") + option.name;
      for (const std::string& s : option.short_names) short_paths += "|" + s;
    }
  }
  // Keeps the case arm well formed when no option takes a path.
  if (path_options.empty()) path_options = "--";

  std::string script;
  script += "# bash completion for pictavo; generated from the program's option tables.\n";
  script += "_pictavo() {\n";
  // The word is cut from the line up to the cursor after its last whitespace, so an "=" stays
  // inside it whatever COMP_WORDBREAKS holds.
  script += "  local line=\"${COMP_LINE:0:COMP_POINT}\"\n";
  script += "  local cur=\"${line##*[[:space:]]}\"\n";
  script += "  local prev=\"\"\n";
  script += "  ((COMP_CWORD > 0)) && prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n";
  script += "  COMPREPLY=()\n";
  if (!short_paths.empty()) {
    // substr(1) drops the leading "|" that each short name was appended with.
    script += "  case \"${prev,,}\" in\n    " + short_paths.substr(1) +
              ")\n      COMPREPLY=($(compgen -f -- \"${COMP_WORDS[COMP_CWORD]}\"))\n"
              "      return 0 ;;\n  esac\n";
  }
  script += "  if [[ $cur == --*=* ]]; then\n";
  script += "    local option=\"${cur%%=*}\" value=\"${cur#*=}\" words=\"\"\n";
  // The option is compared in lower case, and the value at 858 is too.
  script += "    option=\"${option,,}\"\n";
  script += "    case \"$option\" in\n" + keyword_cases;
  script += "    " + path_options +
            ")\n      COMPREPLY=($(compgen -f -- \"$value\")) ;;\n"
            "    esac\n";
  script += "    if [[ -n $words ]]; then\n";
  script += "      COMPREPLY=($(compgen -W \"$words\" -- \"${value,,}\"))\n";
  script += "    fi\n";
  script += "    # Without \"=\" among the word breaks the whole word is replaced.\n";
  script += "    if [[ $COMP_WORDBREAKS != *=* ]]; then\n";
  script += "      local i\n";
  script +=
      "      for i in \"${!COMPREPLY[@]}\"; do COMPREPLY[i]=\"$option=${COMPREPLY[i]}\"; done\n";
  script += "    fi\n";
  script += "    return 0\n";
  script += "  fi\n";
  script += "  if [[ $cur == -* ]]; then\n";
  script += "    COMPREPLY=($(compgen -W \"" + names.substr(1) + "\" -- \"${cur,,}\"))\n";
  // After a single match ending in "=", no space is added, so the value can be typed at once.
  script += "    if [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]]; then\n";
  script += "      compopt -o nospace 2>/dev/null\n";
  script += "    fi\n";
  script += "    return 0\n";
  script += "  fi\n";
  script += "  COMPREPLY=($(compgen -f -- \"$cur\"))\n";
  script += "}\n";
  script += "complete -F _pictavo pictavo\n";
  return script;
}

}  // namespace pictavo
