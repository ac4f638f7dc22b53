/*
 * Holds the one table of main-window commands and builds three layouts from it: the menu bar, the
 * list's pop-up menu and the toolbar. Each layout is a sequence of pointers into that table, and a
 * null pointer marks a separator. Lookups compare the enum's underlying number in a linear scan,
 * so CommandOf and every layout depend on each CommandId having a row here.
 */
#include "gui/main_window/commands.h"

#include <string>

namespace pictavo::gui {
namespace {

// The CommandId numbers have gaps (1, 2, 5, 6 and others have no command), so rows are found by
// searching, not by indexing. The key column is the text that the image slots are looked up by.
constexpr Command kCommands[] = {
    {CommandId::New, "New", "New", "Ctrl+N"},
    {CommandId::Exit, "Exit", "Exit", "Alt+X"},
    {CommandId::Add, "Add", "Select Input Files", ""},
    {CommandId::OutFolder, "OutFolder", "Select Output Folder", ""},
    {CommandId::OutFormat, "OutFormat", "Output Format Options", ""},
    {CommandId::ImportFiles, "ImportFiles", "Import Input Files", ""},
    {CommandId::ExportFiles, "ExportFiles", "Export Input Files", ""},
    {CommandId::Copy, "Copy", "Copy", "Ctrl+C"},
    {CommandId::Delete, "Delete", "Delete", "Ctrl+Del"},
    {CommandId::SelectAll, "SelectAll", "Select All", "Ctrl+A"},
    {CommandId::Convert, "Convert", "Convert", "F5"},
    {CommandId::CustomConverter, "CustomConverter", "Custom Converter", ""},
    {CommandId::Preferences, "Preferences", "Preferences", ""},
    {CommandId::Help, "Help", "Manual", "F1"},
    {CommandId::Email, "Email", "Send Feedback", ""},
    {CommandId::Web, "Web", "Visit Homepage", ""},
    {CommandId::Updates, "Updates", "Check For New Version", ""},
    {CommandId::About, "About", "About", ""},
};

// A null slot, which each layout consumer turns into a separator.
constexpr Slot kSeparator = nullptr;

// Points into the static table, so a slot stays valid for the whole program.
Slot Of(CommandId id) {
  return &CommandOf(id);
}

}  // namespace

std::span<const Command> Commands() {
  return kCommands;
}

const Command& CommandOf(CommandId id) {
  // Dereferences without a check, so it relies on each enumerator having a row in kCommands.
  return *FindCommand(static_cast<int>(id));
}

const Command* FindCommand(int number) {
  // Linear scan over the 18 rows, returning the first whose number matches.
  for (const Command& command : kCommands) {
    if (static_cast<int>(command.id) == number) return &command;
  }
  return nullptr;
}

std::vector<MenuLayout> MenuBarLayout() {
  using enum CommandId;
  return {
      {"File",
       {Of(New), kSeparator, Of(Add), Of(OutFolder), kSeparator, Of(ImportFiles), Of(ExportFiles),
        kSeparator, Of(Exit)}},
      {"Edit", {Of(Copy), Of(Delete), kSeparator, Of(SelectAll)}},
      {"Converter", {Of(Convert), kSeparator, Of(CustomConverter), kSeparator, Of(Preferences)}},
      {"Help", {Of(Help), kSeparator, Of(Email), Of(Web), Of(Updates), kSeparator, Of(About)}},
  };
}

std::vector<Slot> ListMenuLayout() {
  using enum CommandId;
  return {Of(Copy), Of(Delete), kSeparator, Of(SelectAll)};
}

std::vector<Slot> ToolbarLayout() {
  using enum CommandId;
  return {Of(New),     Of(Add),    Of(OutFolder), kSeparator, Of(Preferences), kSeparator,
          Of(Convert), kSeparator, Of(Help),      Of(Email),  Of(Web),         Of(Updates)};
}

// Example: translated text "Copy" with shortcut "Ctrl+C" gives "Copy\tCtrl+C"; About has no
// shortcut and stays as its text.
std::string MenuLabel(std::string_view text, const Command& command) {
  std::string label(text);
  if (!command.shortcut.empty()) label += "\t" + std::string(command.shortcut);
  return label;
}

}  // namespace pictavo::gui
