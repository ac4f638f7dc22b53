#pragma once

// The pictures of the window, as PNG bytes in fixed slots: the about box's
// banner, the three large buttons, and one menu icon and one toolbar icon per
// command key. They start as the built-in images and are replaced entry by
// entry when a theme is loaded; a slot is never emptied.

#include <array>
#include <map>
#include <string>
#include <string_view>

namespace pictavo::gui {

inline constexpr std::array<std::string_view, 3> kButtonKeys = {"Convert", "InFiles", "InFolder"};

inline constexpr std::array<std::string_view, 22> kIconKeys = {"New",
                                                               "Add",
                                                               "InFiles",
                                                               "InFolder",
                                                               "OutFolder",
                                                               "OutFormat",
                                                               "FavFolder",
                                                               "ImportFiles",
                                                               "ExportFiles",
                                                               "Exit",
                                                               "Copy",
                                                               "Delete",
                                                               "SelectAll",
                                                               "Convert",
                                                               "Error",
                                                               "Preferences",
                                                               "CustomConverter",
                                                               "Help",
                                                               "Email",
                                                               "Web",
                                                               "Updates",
                                                               "About"};

struct ImageSlots {
  std::string banner;                                // 360 x 40
  std::map<std::string, std::string> buttons;        // by button key
  std::map<std::string, std::string> menu_icons;     // by icon key, 16 x 16
  std::map<std::string, std::string> toolbar_icons;  // by icon key, toolbar size
};

// The images built into the program: every slot filled, each toolbar icon
// the same 16 x 16 picture as the menu icon of its key.
ImageSlots BuiltInImages();

// Which groups a theme load replaces, and the toolbar's icon size.
struct ThemeImageRequest {
  bool buttons = true;
  bool menu_icons = true;
  bool toolbar_icons = true;
  int toolbar_size = 16;
};

// Replaces the slots of the requested groups with the images the theme
// archive names in its theme.cfg ("Buttons" and "Icons"; buttons and menu
// icons at 16 pixels, toolbar icons at the toolbar size). A missing archive,
// theme.cfg or image file, or a file that is not PNG data, leaves the slot
// as it was. Returns the number of slots replaced.
int LoadThemeImages(const std::string& archive, const ThemeImageRequest& request,
                    ImageSlots& slots);

// True when `bytes` start with the PNG signature.
bool LooksLikePng(std::string_view bytes);

}  // namespace pictavo::gui
