// The window's rules that need no window: the command table, the boxes'
// entries, the state kept at quitting, the converter search and the
// screenshot's sizes.

#include <gtest/gtest.h>

#include <set>

#include "gui/dialogs/converter_search.h"
#include "gui/main_window/box_entries.h"
#include "gui/main_window/commands.h"
#include "gui/main_window/window_state.h"
#include "gui/screenshot/screenshot_size.h"
#include "gui/themes/image_slots.h"
#include "settings/message_table.h"

namespace pictavo::gui {
namespace {

// Each command's number must be unused by the others and must lead FindCommand back to that very
// table entry. Each command must also have a menu text and a built-in icon under its key. There
// are 18 commands in all, and number 1 belongs to none.
TEST(Commands, EveryCommandHasAUniqueNumberTextAndIcon) {
  MessageTable messages;
  messages.Build();
  const ImageSlots images = BuiltInImages();
  std::set<int> numbers;
  for (const Command& command : Commands()) {
    EXPECT_TRUE(numbers.insert(static_cast<int>(command.id)).second) << command.key;
    EXPECT_EQ(FindCommand(static_cast<int>(command.id)), &command);
    EXPECT_NE(messages.Text("Menu", command.text_key), kNoStringError) << command.key;
    EXPECT_EQ(images.menu_icons.count(std::string(command.key)), 1u) << command.key;
  }
  EXPECT_EQ(numbers.size(), 18u);
  EXPECT_EQ(FindCommand(1), nullptr);
  // Menu titles are looked up in the same "Menu" section of the message table as the command
  // texts.
  for (const MenuLayout& menu : MenuBarLayout()) {
    EXPECT_NE(messages.Text("Menu", menu.title_key), kNoStringError) << menu.title_key;
  }
}

TEST(Commands, MenusToolbarAndShortcutsFollowTheTable) {
  // Turns a layout's slots into command keys, with "-" for an empty slot, so a whole menu compares
  // as one list of strings.
  auto keys = [](const std::vector<Slot>& slots) {
    std::vector<std::string> names;
    for (const Slot slot : slots) names.emplace_back(slot ? slot->key : "-");
    return names;
  };
  const std::vector<MenuLayout> menus = MenuBarLayout();
  ASSERT_EQ(menus.size(), 4u);
  EXPECT_EQ(keys(menus[0].items),
            (std::vector<std::string>{"New", "-", "Add", "OutFolder", "-", "ImportFiles",
                                      "ExportFiles", "-", "Exit"}));
  EXPECT_EQ(keys(menus[1].items), (std::vector<std::string>{"Copy", "Delete", "-", "SelectAll"}));
  EXPECT_EQ(keys(menus[2].items),
            (std::vector<std::string>{"Convert", "-", "CustomConverter", "-", "Preferences"}));
  EXPECT_EQ(keys(menus[3].items),
            (std::vector<std::string>{"Help", "-", "Email", "Web", "Updates", "-", "About"}));
  // The file list's context menu holds exactly the entries of the second menu.
  EXPECT_EQ(keys(ListMenuLayout()), keys(menus[1].items));
  EXPECT_EQ(keys(ToolbarLayout()),
            (std::vector<std::string>{"New", "Add", "OutFolder", "-", "Preferences", "-", "Convert",
                                      "-", "Help", "Email", "Web", "Updates"}));

  // MenuLabel appends a tab and the command's shortcut to the text it is given. A command without
  // a shortcut, such as About, keeps its text unchanged. The caller's text is used rather than the
  // command's own, as "Manual" for Help shows.
  EXPECT_EQ(MenuLabel("New", CommandOf(CommandId::New)), "New\tCtrl+N");
  EXPECT_EQ(MenuLabel("Exit", CommandOf(CommandId::Exit)), "Exit\tAlt+X");
  EXPECT_EQ(MenuLabel("Delete", CommandOf(CommandId::Delete)), "Delete\tCtrl+Del");
  EXPECT_EQ(MenuLabel("Convert", CommandOf(CommandId::Convert)), "Convert\tF5");
  EXPECT_EQ(MenuLabel("Manual", CommandOf(CommandId::Help)), "Manual\tF1");
  EXPECT_EQ(MenuLabel("About...", CommandOf(CommandId::About)), "About...");
}

// With default tables only one format is offered. Its text starts with "JPG (" and ends with ")".
// The data holds each entry's index in EnabledOutputFormats.
TEST(OutputFormatEntries, ShowTheEnabledFormatsWithTheChosenOneSelected) {
  FormatTables formats;
  const BoxEntries entries = OutputFormatEntries(formats, "jpg");
  ASSERT_EQ(entries.texts.size(), 1u);
  EXPECT_EQ(entries.texts[0].rfind("JPG (", 0), 0u) << entries.texts[0];
  EXPECT_EQ(entries.texts[0].back(), ')');
  EXPECT_EQ(entries.data, std::vector<int>{0});

  // The empty middle format gets no entry, so "jpg" at index 2 becomes the second entry: data {0,
  // 2}, selected 1. A format that is not offered selects entry 0.
  formats.EnabledOutputFormats = {"png", "", "jpg"};
  const BoxEntries three = OutputFormatEntries(formats, "jpg");
  EXPECT_EQ(three.data, (std::vector<int>{0, 2}));
  EXPECT_EQ(three.selected, 1);
  EXPECT_EQ(OutputFormatEntries(formats, "bmp").selected, 0);
}

TEST(FolderHistory, EntriesAreTabSeparatedTrimmedAndLimited) {
  // Entries are split at each tab, and empty fields still count. So " /a/ " is 0, "/b/" is 1, the
  // empty field is 2, "/c/" is 3 and "/d/" is 4. Index 5 is past the end.
  const std::string history = " /a/ \t/b/\t\t/c/\t/d/";
  EXPECT_EQ(HistoryEntry(history, 0), "/a/");
  EXPECT_EQ(HistoryEntry(history, 1), "/b/");
  EXPECT_EQ(HistoryEntry(history, 2), "");
  EXPECT_EQ(HistoryEntry(history, 4), "/d/");
  EXPECT_EQ(HistoryEntry(history, 5), "");
  EXPECT_EQ(HistoryEntry("", 0), "");

  Settings settings;
  settings.RecentOutFolders = history;
  // Only the first four fields are read, so "/d/" never shows. The empty field is dropped, which
  // leaves three entries with "/c/" at index 2. A folder that is not listed selects entry 0.
  settings.OutFoldersNumber = 4;
  const BoxEntries entries = FolderHistoryEntries(settings, "/c/");
  EXPECT_EQ(entries.texts, (std::vector<std::string>{"/a/", "/b/", "/c/"}));
  EXPECT_EQ(entries.selected, 2);
  EXPECT_EQ(FolderHistoryEntries(settings, "/x/").selected, 0);
}

TEST(AddFolderToHistory, PutsTheFolderFirstAndDropsItsOtherSpellings) {
  struct Case {
    const char* name;
    std::string history;
    int number;
    std::string folder;
    bool rewritten;
    std::string expected;
  };
  const Case cases[] = {
      // The same folder in other letter case counts once, wherever it was.
      {"other case replaces", "/a/\t/b/\t/c/", 3, "/B/", true, "/B/\t/a/\t/c/"},
      {"new folder pushes out the oldest", "/a/\t/b/\t/c/", 3, "/d/", true, "/d/\t/a/\t/b/"},
      {"empty entries are dropped", "/a/\t\t /c/ ", 5, "/d/", true, "/d/\t/a/\t/c/"},
      {"entries past the number are not read", "/a/\t/b/\t/c/", 2, "/c/", true, "/c/\t/a/"},
      {"empty history", "", 5, "/a/", true, "/a/"},
      {"empty folder changes nothing", "/a/", 5, "", false, "/a/"},
      {"one entry kept", "/a/\t/b/", 1, "/c/", true, "/c/"},
  };
  // Matching ignores letter case. The new history is the folder followed by the other non-empty
  // entries, cut to OutFoldersNumber. With number 2, only "/a/" and "/b/" are read, so "/c/"
  // counts as new and pushes "/b/" out. The return value tells whether the history was rewritten.
  for (const Case& c : cases) {
    Settings settings;
    settings.RecentOutFolders = c.history;
    settings.OutFoldersNumber = static_cast<int8_t>(c.number);
    EXPECT_EQ(AddFolderToHistory(settings, c.folder), c.rewritten) << c.name;
    EXPECT_EQ(settings.RecentOutFolders, c.expected) << c.name;
  }
}

TEST(StoreWindowState, KeepsTheGeometryOfANormalWindowOnly) {
  Settings settings;
  settings.X = 1, settings.Y = 2, settings.Width = 600, settings.Height = 400;
  settings.RecentOutFolders = "/a/";

  Settings normal = settings;
  // A normal window's position and size are stored, and IsMaximized is cleared.
  StoreWindowState({false, false, 30, 40, 700, 500}, normal);
  EXPECT_EQ(normal.IsMaximized, 0);
  EXPECT_EQ(std::vector<int>({normal.X, normal.Y, normal.Width, normal.Height}),
            std::vector<int>({30, 40, 700, 500}));

  Settings maximized = settings;
  // A maximized window sets the flag but leaves the stored 1, 2, 600, 400 untouched.
  StoreWindowState({true, false, 0, 0, 1920, 1000}, maximized);
  EXPECT_EQ(maximized.IsMaximized, 1);
  EXPECT_EQ(std::vector<int>({maximized.X, maximized.Y, maximized.Width, maximized.Height}),
            std::vector<int>({1, 2, 600, 400}));

  Settings minimized = settings;
  minimized.IsMaximized = 1;
  // A minimized window changes nothing: the flag, the -32000 position and the 0 x 0 size all leave
  // the stored values as they were.
  StoreWindowState({false, true, -32000, -32000, 0, 0}, minimized);
  EXPECT_EQ(minimized.IsMaximized, 1);
  EXPECT_EQ(minimized.X, 1);
  EXPECT_EQ(minimized.Width, 600);
  EXPECT_EQ(minimized.RecentOutFolders, "/a/");

  Settings clean = settings;
  // With OutFoldersHistory at 0, storing the state empties the folder history.
  clean.OutFoldersHistory = 0;
  StoreWindowState({false, false, 3, 4, 510, 330}, clean);
  EXPECT_EQ(clean.RecentOutFolders, "");
}

TEST(ConverterSearch, CutsToTwelveCharactersThenKeepsLettersAndDigits) {
  const std::pair<const char*, const char*> cases[] = {
      {"P.S.D", "psd"},
      {"Jpeg!", "jpeg"},
      {"abcdefghijklmnop", "abcdefghijkl"},
      {"a.b.c.d.e.f.g.h", "abcdef"},
      {"MP4", "mp4"},
      {"...", ""},
      {"", ""},
      {"\xC3\xA9tude", "tude"},
  };
  // The text is cut to twelve characters before anything is dropped. So "a.b.c.d.e.f.g.h" keeps
  // "a.b.c.d.e.f." and ends as "abcdef". Letters are lowered, and bytes outside ASCII letters and
  // digits vanish.
  for (const auto& [typed, kept] : cases) EXPECT_EQ(SearchExtension(typed), kept) << typed;
  // The search address joins the two cleaned extensions with a hyphen.
  EXPECT_EQ(ConverterSearchAddress(SearchExtension("P.S.D"), SearchExtension("Jpeg!")),
            "https://quorvane.example/find/psd-jpeg/");
}

TEST(Screenshot, ThumbnailIs180WideWithTheCapturesProportions) {
  // The height keeps the capture's proportions at a width of 180. For 526 x 372, 372 x 180 / 526 =
  // 127.3 gives 127. For 360 x 1 the result of 0.5 comes out as 1. A zero width gives 0.
  EXPECT_EQ(ThumbnailHeight(526, 372), 127);
  EXPECT_EQ(ThumbnailHeight(180, 180), 180);
  EXPECT_EQ(ThumbnailHeight(360, 1), 1);
  EXPECT_EQ(ThumbnailHeight(0, 10), 0);
  // An empty screenshot folder falls back to the second argument, and a folder given without a
  // final "/" gets one.
  EXPECT_EQ(ScreenshotFolder("", "/opt/p/"), "/opt/p/");
  EXPECT_EQ(ScreenshotFolder("/tmp/shots", "/opt/p/"), "/tmp/shots/");
}

}  // namespace
}  // namespace pictavo::gui
