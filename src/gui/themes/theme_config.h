#pragma once

// The text rules of a theme: reading theme.cfg and naming the image files it
// points to. Plain functions, so that they are tested without a display.

#include <string>
#include <string_view>

namespace pictavo::gui {

// The value of `key` in `section` of a theme.cfg text (CR LF lines, 8-bit):
// the section "[section]" is found without regard to case and ends at the
// next "["; the key is the first line inside it that begins with `key`
// (case ignored, so "Name" also matches a line "Names = ..."); the value runs
// from the line's first "=" to its second "=" or the line end, trimmed of
// blanks, tabs, CR and LF. Empty when the section or key is missing.
std::string ThemeConfigValue(std::string_view text, std::string_view section, std::string_view key);

// The archive entry a theme.cfg value names at `pixel_size`: a value that
// contains ".png" (any case) is the file name as written ("big.PNG"); any
// other value is a base name, completed to "<value>_<size>.png" ("add" at 48
// gives "add_48.png"). An empty value names no file.
std::string ThemeImageFileName(std::string_view value, int pixel_size);

// The toolbar's icon size for `UI Size`: 0 to 4 give 16, 24, 32, 48, 64;
// any other value gives 16.
int ToolbarIconSize(int ui_size);

// theme.cfg is 8-bit text: every byte becomes the character of that code.
std::string Latin1ToUtf8(std::string_view bytes);

}  // namespace pictavo::gui
