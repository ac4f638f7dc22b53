// Theme archives: reading ZIP files, listing themes, choosing one and
// loading its images over the built-in ones.

#include <gtest/gtest.h>

#include "gui/support/zip_writer.h"
#include "gui/themes/image_slots.h"
#include "gui/themes/theme_table.h"
#include "gui/themes/zip_reader.h"
#include "support/run_pictavo.h"

namespace pictavo::gui {
namespace {

std::string Config(const std::string& name, const std::string& rest = "") {
  // Adds any extra sections after the [Theme] Name line.
  return "[Theme]\r\nName = " + name + "\r\n" + rest;
}

TEST(ZipArchive, ListsEntriesWithSizesAndUnpacksThem) {
  ScratchDir scratch;
  const std::string path = scratch.Path("t.zip");
  // The archive holds a zero-length entry beside two entries with content.
  ASSERT_TRUE(WriteZip(path, {{"theme.cfg", "0123456789"}, {"empty.png", ""}, {"a.png", "abc"}}));
  const std::optional<ZipArchive> zip = ZipArchive::Open(path);
  ASSERT_TRUE(zip);
  // entries() lists names with their byte sizes and leaves out the zero-length "empty.png".
  EXPECT_EQ(zip->entries(), (std::map<std::string, int64_t>{{"a.png", 3}, {"theme.cfg", 10}}));
  EXPECT_EQ(zip->Extract("theme.cfg"), "0123456789");
  // The second argument limits how many bytes are read: 4 gives "0123".
  EXPECT_EQ(zip->Extract("theme.cfg", 4), "0123");
  // Neither an empty entry nor an unknown name yields a value.
  EXPECT_FALSE(zip->Extract("empty.png"));
  EXPECT_FALSE(zip->Extract("missing"));
  // ExtractAll returns only the names the archive has, and skips "missing".
  EXPECT_EQ(zip->ExtractAll({"a.png", "theme.cfg", "missing"}),
            (std::map<std::string, std::string>{{"a.png", "abc"}, {"theme.cfg", "0123456789"}}));
}

TEST(ZipArchive, RefusesWhatIsNoArchive) {
  ScratchDir scratch;
  // Open fails for a missing file, an empty file, plain text and a folder whose name ends in .zip.
  EXPECT_FALSE(ZipArchive::Open(scratch.Path("missing.zip")));
  EXPECT_FALSE(ZipArchive::Open(scratch.WriteFile("empty.zip", "")));
  EXPECT_FALSE(ZipArchive::Open(scratch.WriteFile("text.zip", "this is no archive")));
  EXPECT_FALSE(ZipArchive::Open(scratch.MakeFolder("folder.zip")));
}

TEST(ThemeFolders, SearchesUserThenInstallationThenProgramFolder) {
  // The user data folder comes first, then the installation data folder, then gfx/ in the program
  // folder. Each data folder gets pictavo/gfx/ added.
  EXPECT_EQ(
      ThemeFolders("/data", "/home/u", "/usr/share", "/opt/p/"),
      (std::vector<std::string>{"/data/pictavo/gfx/", "/usr/share/pictavo/gfx/", "/opt/p/gfx/"}));
  // Without a data home, the home folder's .local/share is used, and the home's trailing "/" is
  // not doubled.
  EXPECT_EQ(ThemeFolders(nullptr, "/home/u/", "/usr/share", "/opt/p/").front(),
            "/home/u/.local/share/pictavo/gfx/");
  // A relative data home is ignored in the same way as a missing one.
  EXPECT_EQ(ThemeFolders("relative", "/home/u", "/usr/share", "/opt/p/").front(),
            "/home/u/.local/share/pictavo/gfx/");
  // With no home and an empty installation folder, only the program folder is left.
  EXPECT_EQ(ThemeFolders(nullptr, nullptr, "", "/opt/p/"), std::vector<std::string>{"/opt/p/gfx/"});
}

// An installation found beside the executable wins over the prefix the build
// was made for, so a package or a scratch prefix finds its own themes.
TEST(ThemeFolders, TheInstallationBesideTheExecutableComesFirst) {
  ScratchDir scratch;
  const std::string bin = scratch.MakeFolder("prefix/bin");
  scratch.MakeFolder("prefix/share/pictavo/gfx");
  // The folder beside bin that holds share/pictavo/gfx wins over the prefix passed in.
  EXPECT_EQ(InstalledDataFolder(bin, "/usr/local/share"), scratch.path() + "prefix/share");
  // A build tree has no share folder beside it.
  EXPECT_EQ(InstalledDataFolder(scratch.MakeFolder("build"), "/usr/local/share"),
            "/usr/local/share");
  // An empty executable folder falls back to the prefix passed in.
  EXPECT_EQ(InstalledDataFolder("", "/usr/share"), "/usr/share");
}

TEST(ListThemes, ReadsNamesSortsWithoutCaseAndHidesLaterFolders) {
  ScratchDir scratch;
  const std::string user = scratch.MakeFolder("user");
  const std::string program = scratch.MakeFolder("program");
  ASSERT_TRUE(WriteZip(program + "beta.zip", {{"theme.cfg", Config("Beta")}}));
  ASSERT_TRUE(WriteZip(program + "Alpha.zip", {{"theme.cfg", Config("Alpha")}}));
  // The table key is the archive's base name, "gamma", while the display name comes from
  // theme.cfg. ".ZIP" is accepted in any case.
  ASSERT_TRUE(WriteZip(program + "gamma.ZIP", {{"theme.cfg", Config("Caps")}}));
  ASSERT_TRUE(WriteZip(program + "nameless.zip", {{"theme.cfg", "[Theme]\r\n"}}));
  // An archive that cannot be read is still listed, under its base name as display name. notes.txt
  // and the folder named folder.zip are skipped.
  scratch.WriteFile("program/broken.zip", "not a zip");
  scratch.WriteFile("program/notes.txt", "x");
  scratch.MakeFolder("program/folder.zip");
  // The user folder is searched first, so its beta.zip hides the program folder's.
  ASSERT_TRUE(WriteZip(user + "beta.zip", {{"theme.cfg", Config("Beta of the user")}}));

  // The missing folder is skipped. The five entries are Alpha, beta, gamma, nameless and broken.
  const ThemeTable themes = ListThemes({user, scratch.Path("missing/"), program});
  ASSERT_EQ(themes.size(), 5u);
  EXPECT_EQ(themes.at("beta").display_name, "Beta of the user");
  EXPECT_EQ(themes.at("beta").archive, user + "beta.zip");
  EXPECT_EQ(themes.at("gamma").display_name, "Caps");
  EXPECT_EQ(themes.at("broken").display_name, "broken");
  EXPECT_EQ(themes.at("nameless").display_name, "");

  // Choices sort the display names without case and leave out the theme with an empty name.
  // selected is the index of the current base "beta", which is 1.
  const ThemeChoices choices = ThemeChoicesFor(themes, "beta", "None");
  EXPECT_EQ(choices.names,
            (std::vector<std::string>{"Alpha", "Beta of the user", "broken", "Caps"}));
  EXPECT_EQ(choices.bases, (std::vector<std::string>{"Alpha", "beta", "broken", "gamma"}));
  EXPECT_EQ(choices.selected, 1);
  // A base that is not in the table selects index 0.
  EXPECT_EQ(ThemeChoicesFor(themes, "gone", "None").selected, 0);
}

TEST(ListThemes, WithoutThemesFolderTheListHoldsNone) {
  ScratchDir scratch;
  const ThemeTable themes = ListThemes({scratch.Path("gfx/")});
  EXPECT_TRUE(themes.empty());
  // With no themes, the list holds only the fallback name and no bases.
  const ThemeChoices choices = ThemeChoicesFor(themes, "handdrawn", "None");
  EXPECT_EQ(choices.names, std::vector<std::string>{"None"});
  EXPECT_TRUE(choices.bases.empty());

  std::string ui_theme = "handdrawn";
  // An empty table gives no archive and leaves the UI theme as it was.
  EXPECT_EQ(ChooseThemeArchive(themes, ui_theme), "");
  EXPECT_EQ(ui_theme, "handdrawn");
}

TEST(ChooseThemeArchive, SwitchesToAnInstalledThemeWhenItsOwnIsGone) {
  const ThemeTable themes = {{"zeta", {"/g/zeta.zip", "Z"}},
                             {"Beta", {"/g/Beta.zip", "B"}},
                             {"alpha", {"/g/alpha.zip", "A"}}};
  std::string ui_theme = "zeta";
  EXPECT_EQ(ChooseThemeArchive(themes, ui_theme), "/g/zeta.zip");
  EXPECT_EQ(ui_theme, "zeta");
  ui_theme = "removed";
  // "removed" is not in the table, so the expected pick is "alpha", ahead of "Beta" and "zeta",
  // and it is written back into ui_theme.
  EXPECT_EQ(ChooseThemeArchive(themes, ui_theme), "/g/alpha.zip");
  EXPECT_EQ(ui_theme, "alpha");
}

TEST(BuiltInImages, FillEverySlotAtItsSize) {
  const ImageSlots slots = BuiltInImages();
  // The built-in images have fixed sizes: a 360×40 banner, a 64-pixel Convert button and 48-pixel
  // input buttons.
  EXPECT_EQ(PngSize(slots.banner), std::make_pair(360, 40));
  EXPECT_EQ(PngSize(slots.buttons.at("Convert")), std::make_pair(64, 64));
  EXPECT_EQ(PngSize(slots.buttons.at("InFiles")), std::make_pair(48, 48));
  EXPECT_EQ(PngSize(slots.buttons.at("InFolder")), std::make_pair(48, 48));
  for (const std::string_view key : kIconKeys) {
    const std::string name(key);
    EXPECT_EQ(PngSize(slots.menu_icons.at(name)), std::make_pair(16, 16)) << name;
    // Each built-in toolbar icon is the same 16-pixel image as its menu icon.
    EXPECT_EQ(slots.toolbar_icons.at(name), slots.menu_icons.at(name)) << name;
  }
}

class ThemeImagesTest : public ::testing::Test {
 protected:
  std::string WriteTheme(const std::string& config, ZipContent files) {
    // theme.cfg is added last, so every archive written here has a config.
    files.emplace_back("theme.cfg", config);
    const std::string path = scratch_.Path("theme.zip");
    // Every call writes theme.zip, replacing the archive written before.
    EXPECT_TRUE(WriteZip(path, files));
    return path;
  }
  ScratchDir scratch_;
  // slots_ is what the loads change; built_in_ stays as the reference for the slots left alone.
  ImageSlots slots_ = BuiltInImages();
  const ImageSlots built_in_ = BuiltInImages();
};

TEST_F(ThemeImagesTest, PngNamesAreTakenAsWrittenAndBaseNamesGetTheirSize) {
  const std::string big = SolidPng(64, 64, 0xFF0000);
  const std::string add16 = SolidPng(16, 16, 0x00FF00);
  const std::string add48 = SolidPng(48, 48, 0x0000FF);
  const std::string archive =
      WriteTheme(Config("T", "[Buttons]\r\nConvert = big.PNG \r\n[Icons]\r\nAdd = add\r\n"),
                 {{"big.PNG", big}, {"add_16.png", add16}, {"add_48.png", add48}});

  // The third flag selects toolbar icons and the last value is their size. The three replacements
  // are Convert from "big.PNG " after trimming, Add at 16 for the menu and add_48.png for the
  // toolbar.
  EXPECT_EQ(LoadThemeImages(archive, {true, true, true, 48}, slots_), 3);
  EXPECT_EQ(slots_.buttons.at("Convert"), big);
  EXPECT_EQ(slots_.menu_icons.at("Add"), add16);
  EXPECT_EQ(slots_.toolbar_icons.at("Add"), add48);
  EXPECT_EQ(slots_.buttons.at("InFiles"), built_in_.buttons.at("InFiles"));
  EXPECT_EQ(slots_.menu_icons.at("New"), built_in_.menu_icons.at("New"));
}

TEST_F(ThemeImagesTest, OnlyTheRequestedGroupsChange) {
  const std::string add24 = SolidPng(24, 24, 0x123456);
  const std::string archive =
      WriteTheme(Config("T", "[Buttons]\r\nConvert = add_24.png\r\n[Icons]\r\nAdd = add\r\n"),
                 {{"add_24.png", add24}, {"add_16.png", SolidPng(16, 16, 0)}});
  // Only the toolbar flag is set, so "add" is completed to add_24.png and the count is 1. The menu
  // and button slots keep their built-in images.
  EXPECT_EQ(LoadThemeImages(archive, {false, false, true, 24}, slots_), 1);
  EXPECT_EQ(slots_.toolbar_icons.at("Add"), add24);
  EXPECT_EQ(slots_.menu_icons.at("Add"), built_in_.menu_icons.at("Add"));
  EXPECT_EQ(slots_.buttons.at("Convert"), built_in_.buttons.at("Convert"));
}

TEST_F(ThemeImagesTest, MissingOrBrokenFilesKeepWhatTheSlotHeld) {
  const std::string archive =
      WriteTheme(Config("T",
                        "[Buttons]\r\nConvert = gone.png\r\nInFiles = text.png\r\n"
                        "InFolder = empty.png\r\n"),
                 {{"text.png", "no picture"}, {"empty.png", ""}});
  // A file the archive lacks, text that is no PNG and an empty entry replace nothing, and the
  // buttons stay built in.
  EXPECT_EQ(LoadThemeImages(archive, {}, slots_), 0);
  EXPECT_EQ(slots_.buttons, built_in_.buttons);

  // A missing archive, and an archive without theme.cfg, also replace nothing.
  EXPECT_EQ(LoadThemeImages(scratch_.Path("missing.zip"), {}, slots_), 0);
  ASSERT_TRUE(WriteZip(scratch_.Path("nocfg.zip"), {{"add_16.png", SolidPng(16, 16, 0)}}));
  EXPECT_EQ(LoadThemeImages(scratch_.Path("nocfg.zip"), {}, slots_), 0);
  EXPECT_EQ(slots_.menu_icons, built_in_.menu_icons);
}

// The build packs the hand-drawn theme into gfx/ beside the executable.
TEST(HanddrawnTheme, HoldsEveryIconAtEverySizeAndTheButtons) {
  const std::string exe = PICTAVO_EXE;
  // The archive is looked for in gfx/ beside the executable.
  const std::string archive = exe.substr(0, exe.rfind('/') + 1) + "gfx/handdrawn.zip";
  // The archive's folder, with its trailing "/", is the only search folder.
  const ThemeTable themes = ListThemes({archive.substr(0, archive.rfind('/') + 1)});
  ASSERT_EQ(themes.count("handdrawn"), 1u);
  EXPECT_EQ(themes.at("handdrawn").display_name, "Hand-drawn");

  for (const int size : {16, 24, 32, 48, 64}) {
    ImageSlots slots = BuiltInImages();
    const int replaced = LoadThemeImages(archive, {true, true, true, size}, slots);
    // Every button is replaced once and every icon twice, once for the menu and once for the
    // toolbar.
    EXPECT_EQ(replaced, static_cast<int>(kButtonKeys.size() + 2 * kIconKeys.size())) << size;
    for (const std::string_view key : kIconKeys) {
      EXPECT_EQ(PngSize(slots.toolbar_icons.at(std::string(key))), std::make_pair(size, size))
          << key;
      // Menu icons stay 16 pixels whatever toolbar size is asked for.
      EXPECT_EQ(PngSize(slots.menu_icons.at(std::string(key))), std::make_pair(16, 16)) << key;
    }
    EXPECT_EQ(PngSize(slots.buttons.at("Convert")), std::make_pair(64, 64));
    EXPECT_EQ(PngSize(slots.buttons.at("InFolder")), std::make_pair(48, 48));
  }
}

}  // namespace
}  // namespace pictavo::gui
