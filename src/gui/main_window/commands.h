#pragma once

// The commands of the main window, declared once: the number each menu item,
// toolbar button and shortcut issues, the key its icons are filed under, its
// menu text (group "Menu") and shortcut, and where it appears.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pictavo::gui {

enum class CommandId : int {
  New = 0,
  Exit = 3,
  Add = 4,
  OutFolder = 7,
  OutFormat = 8,
  ImportFiles = 9,
  ExportFiles = 10,
  Copy = 11,
  Delete = 12,
  SelectAll = 13,
  Convert = 14,
  CustomConverter = 16,
  Preferences = 17,
  Help = 18,
  Email = 21,
  Web = 22,
  Updates = 23,
  About = 24,
};

struct Command {
  CommandId id;
  std::string_view key;       // icon key (theme.cfg, image slots)
  std::string_view text_key;  // "Menu" text of its menu item and tooltip
  std::string_view shortcut;  // as shown after the tab of the menu item
};

// Every command, in the order of the table above.
std::span<const Command> Commands();
// The command with `id`; every CommandId has one.
const Command& CommandOf(CommandId id);
// The command whose number is `number`; null for numbers without one.
const Command* FindCommand(int number);

// A menu or toolbar item; nothing for a separator.
using Slot = const Command*;

struct MenuLayout {
  std::string_view title_key;  // "Menu" text of the menu's title
  std::vector<Slot> items;
};

// The menu bar: File, Edit, Converter, Help.
std::vector<MenuLayout> MenuBarLayout();
// The file list's pop-up menu.
std::vector<Slot> ListMenuLayout();
// The main toolbar's buttons and separators.
std::vector<Slot> ToolbarLayout();

// The menu item's label: its text, then a tab and the shortcut when it has one.
std::string MenuLabel(std::string_view text, const Command& command);

}  // namespace pictavo::gui
