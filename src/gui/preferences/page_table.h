#pragma once

// The rows of the preferences dialog, declared once: on which page each
// control stands, its label, what kind of control it is, the setting it
// edits (a member of Settings, whose key and type the field table holds),
// its entries, and which switch shows or enables it. The dialog is built by
// reading this table; nothing here needs the window toolkit.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/defaults.h"
#include "settings/field_table.h"

namespace pictavo::gui {

// The nine pages in the order of the page list; their names are keys of
// group "Preferences".
enum class PageId : uint8_t {
  kGeneral,
  kInterface,
  kInput,
  kOutput,
  kTransform,
  kAdjustment,
  kFrame,
  kWatermark,
  kAdvanced,
};
inline constexpr std::array<std::string_view, 9> kPageNames = {"General", "Interface", "Input",
                                                               "Output",  "Transform", "Adjustment",
                                                               "Frame",   "Watermark", "Advanced"};

enum class ControlKind : uint8_t {
  kList,        // drop-down list
  kCheck,       // check box
  kNumber,      // numeric text field and its unit list
  kSlider,      // trackbar kept in step with a spin box
  kColour,      // swatch button and read-only hexadecimal field
  kColourList,  // list of colour swatches and a "..." button
  kText,        // free text
  kFontList,    // list of font names and a "..." button
  kImagePath,   // text field and a "..." button opening a file chooser
  kDateTime,    // date and time picker
};

// Where a list's entries come from and how its selection is stored.
enum class Entries : uint8_t {
  kKeys,           // the row's keys; the entry index is the value
  kLanguage,       // one entry "English"; always stored as "en"
  kThemes,         // installed themes; stored as the base name
  kInputFormats,   // enabled input formats upper-cased; stored as the key
  kOutputFormats,  // enabled output formats upper-cased; stored as the key
  kDepths,         // "Auto" and the format's bit depths; 0 or the number
  kFonts,          // the names in `Fonts`; stored as the name
  kFontColors,     // the colours in `Font Colors`; stored as colour text
  kBackColors,     // the colours in `Back Colors`; stored as colour text
};

// The part of a page a row belongs to; every part but kPage is shown only
// while its switch selects it.
enum class Group : uint8_t {
  kPage,
  kInputFormat,     // while `Input/Format` is the row's format
  kOutputFormat,    // while `Output/Format` is the row's format
  kSolidFrame,      // while `Do Frame` is 1
  kTextWatermark,   // while `Do Watermark` is 1
  kImageWatermark,  // while `Do Watermark` is 2
};

// The control whose value enables a row.
enum class Gate : uint8_t {
  kNone,
  kRotation,        // `Do Image Rotation`
  kResize,          // `Do Image Resize`
  kThreshold,       // `Do Image Threshold`
  kDither,          // `Do Image Dither`
  kRawDimensions,   // `RAW Load As` RGB8 or RGB16
  kRawToneMapping,  // `RAW Load As` RGB48HS or RGB48
  kCustomTime,      // `File Timestamp` Custom
};

// How a slider's trackbar position relates to the stored value and the spin box.
enum class SliderMap : uint8_t {
  kPlain,     // position = value = spin
  kOffset,    // position = value + 100 (brightness, contrast)
  kHundredth  // value = position / 100, shown with two decimals (gamma)
};

struct PageRow {
  PageId page = PageId::kGeneral;
  std::string_view label;  // key of group "Preferences"
  ControlKind kind = ControlKind::kList;
  // The setting the control edits; none for a list shown but never stored.
  std::optional<SettingsField> field;
  Entries entries = Entries::kKeys;
  // List entries (kKeys) or the unit list of a number, as "Preferences" keys.
  std::span<const std::string_view> keys;
  // The setting the unit list stores; none when it holds one fixed unit.
  std::optional<SettingsField> unit_field;
  int min = 0, max = 0;  // slider: the trackbar's range
  SliderMap map = SliderMap::kPlain;
  Group group = Group::kPage;
  std::string_view format;  // kInputFormat, kOutputFormat groups, kDepths lists
  Gate gate = Gate::kNone;
  // The "Scale" row: shown only while the group's "Size" list has its second
  // entry selected.
  bool scale = false;
};

// Every row, page by page, in the order the rows stand.
std::span<const PageRow> PageTable();

// The rows of one page, in table order.
std::vector<const PageRow*> RowsOf(PageId page);

// What the dialog holds while it is open is kept as a working copy of the
// settings; these rules read that copy.

// True while the row's group is selected (and, for a "Scale" row, its "Size"
// list has its second entry).
bool RowShown(const PageRow& row, const Settings& draft);
// True while the row's gate is open.
bool RowEnabled(const PageRow& row, const Settings& draft);

// The spin box of a slider: its range, and the spin value of a position.
struct SpinRange {
  int min = 0, max = 0;
};
SpinRange SpinRangeOf(const PageRow& row);
// The trackbar position of a stored value, clamped to the trackbar's range.
int TrackFromValue(const PageRow& row, double value);
// The stored value of a trackbar position.
double ValueFromTrack(const PageRow& row, int position);
// The spin box's text for a position: position - 100 for brightness and
// contrast, position / 100 with two decimals for gamma.
std::string SpinTextOf(const PageRow& row, int position);
// The position for a text typed into the spin box: read as a number (gamma:
// a decimal times 100, rounded), clamped to the spin's range.
int TrackFromSpinText(const PageRow& row, std::string_view text);

// A number field's value: a decimal number with optional sign, 0 for text
// that is not one (or is out of range).
int32_t NumberFromText(std::string_view text);

// A free text as stored: blanks trimmed at both ends, every tab, CR and LF removed.
std::string CleanedText(std::string_view text);

// The bit-depth list of an output format: "Auto" first (as given), then the
// depths the format permits, ascending.
std::vector<std::string> DepthEntries(std::string_view format, std::string_view auto_text);
// The entry of a depth setting: 0 for automatic, the entry showing the number
// otherwise; nothing when the format does not offer that depth.
std::optional<int> DepthEntryOf(const std::vector<std::string>& entries, int32_t depth);
// The depth an entry stands for: 0 for the first ("Auto").
int32_t DepthOfEntry(const std::vector<std::string>& entries, int entry);

// The items of a comma-separated list (`Fonts`, `Font Colors`), blanks trimmed,
// empty items left out.
std::vector<std::string> CommaItems(std::string_view list);

// A colour chosen for a colour list: the entry that has it (its index), or a
// new entry appended to the list text. Returns the entry's index.
int ChooseListColour(std::string& list, std::vector<std::string>& entries, std::string_view hex);

// A font chosen in the font chooser: commas dropped from its name; appended to
// `fonts` (and the entries) unless one of them is already that name. Returns
// the name as stored.
std::string ChooseFont(std::string& fonts, std::vector<std::string>& entries,
                       std::string_view chosen);

// The "Font Style" entry of a style: 0 regular, 1 bold, 2 italic, 3 bold italic.
int FontStyleEntry(bool bold, bool italic);

// The filter list of the watermark image chooser.
std::string WatermarkImageFilter(std::string_view all_supported, std::string_view all_files);

// What the main window must rebuild after the settings changed: 0 nothing,
// 2 the toolbar (icon size), 1 everything themed (theme), which wins.
int PendingRefreshFor(const Settings& before, const Settings& after);

// Copies every field the dialog edits from `draft` into `settings`, stores
// the language as "en" and works out `Do Image Color Correction`.
void StoreDialogFields(const Settings& draft, Settings& settings);

// Every setting back to its default, as the Defaults button does: the code
// defaults of window mode, which equal each key's file default except for the
// file version and the window position. The folder history, the list of
// recent files and the window geometry are not preferences and are kept.
void ResetToDefaults(Settings& settings, const EnabledFormats& formats);

}  // namespace pictavo::gui
