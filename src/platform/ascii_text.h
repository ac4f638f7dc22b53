#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pictavo {

// The ASCII text helpers of every syntax the program reads: option names,
// settings and profile keys, keywords, macros and extensions compare without
// regard to ASCII case. Only A-Z and a-z change; every other byte (UTF-8
// sequences, the bytes of a file name) passes unchanged, whatever the locale.
// settings/text_case.h folds non-ASCII letters too, for the macros that
// promise it.

char UpperAscii(char c);
char LowerAscii(char c);
std::string UpperAscii(std::string_view text);
std::string LowerAscii(std::string_view text);

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b);
bool StartsWithIgnoringAsciiCase(std::string_view text, std::string_view prefix);
// Where `needle` first stands in `text` at or after `from`, case ignored;
// npos when it does not, and for an empty needle.
size_t FindIgnoringAsciiCase(std::string_view text, std::string_view needle, size_t from = 0);

// Trimming at both ends; each name says which bytes go.
bool IsSpaceOrTab(char c);
// Spaces only: command-line parameters and profile texts, where a tab is
// part of the value.
std::string_view TrimSpaces(std::string_view text);
// Spaces and tabs: the blanks of the INI syntax and of keyword values.
std::string_view TrimSpacesAndTabs(std::string_view text);
// Spaces, tabs and carriage returns: the lines of a list file, which may end
// in CR LF.
std::string_view TrimSpacesTabsAndReturns(std::string_view text);

}  // namespace pictavo
