/*
 * Builds the preferences dialog from the page table and runs it modally. Each page is a panel
 * split into parts, and each row in a part has a label and a line of up to three controls. Every
 * control edits `draft_`, a working copy of the session settings. FillList and then LoadRow put
 * the draft into the controls while `loading_` is set. Each later user change goes through
 * Changed, which reads that row back into the draft (ReadRow) and re-applies the show and enable
 * rules to every row (ApplyRules). OK copies the draft into the session settings, Defaults resets
 * them, and both write the settings file and end the dialog with a refresh code; cancelling stores
 * nothing, except colours and fonts the choosers have already added to the session's lists.
 */
#include "gui/preferences/preferences_dialog.h"

#include <wx/bmpbuttn.h>
#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/colordlg.h>
#include <wx/datectrl.h>
#include <wx/dateevt.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/fontdlg.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timectrl.h>
#include <wx/valtext.h>

#include <algorithm>
#include <cmath>
#include <ctime>

#include "decor/color_value.h"
#include "gui/dialogs/message_boxes.h"
#include "gui/face/images.h"
#include "gui/themes/theme_table.h"
#include "platform/ascii_text.h"
#include "settings/settings_file.h"

namespace pictavo::gui {
namespace {

// Control widths in pixels, as given to wxSize; the heights stay -1 so the toolkit picks them.
constexpr int kListWidth = 240;
constexpr int kShortListWidth = 214;
constexpr int kNumberWidth = 160;
constexpr int kSliderWidth = 170;
constexpr int kHexWidth = 100;
// Size of the icon drawn beside each entry of the input and output format lists.
constexpr int kMenuIconSize = 16;
// Scroll rate of the scrolling parts, in pixels per step.
constexpr int kScrollStep = 10;
// The page area holds about seven rows at GTK's control heights.
constexpr int kPageAreaWidth = 470, kPageAreaHeight = 280;

// Passes the length explicitly, so the view need not be NUL-terminated.
wxString FromUtf8(std::string_view text) {
  return wxString::FromUTF8(text.data(), text.size());
}

wxColour ToColour(ColorValue value) {
  return wxColour(RedOf(value), GreenOf(value), BlueOf(value));
}

// Packs red into the low byte, green into the next and blue into bits 16 to 23; for example red
// 0x12, green 0x34, blue 0x56 gives 0x563412.
ColorValue FromColour(const wxColour& colour) {
  return static_cast<ColorValue>(colour.Red()) | static_cast<ColorValue>(colour.Green()) << 8 |
         static_cast<ColorValue>(colour.Blue()) << 16;
}

// Fills the bitmap with the parsed colour and outlines it with a one-pixel black frame. Selecting
// wxNullBitmap detaches the bitmap from the DC before it is returned, so a control can use it.
wxBitmap Swatch(std::string_view hex, int width, int height) {
  wxBitmap bitmap(width, height);
  wxMemoryDC dc(bitmap);
  dc.SetBackground(wxBrush(ToColour(ParseHexColor(hex))));
  dc.Clear();
  dc.SetPen(*wxBLACK_PEN);
  dc.SetBrush(*wxTRANSPARENT_BRUSH);
  dc.DrawRectangle(0, 0, width, height);
  dc.SelectObject(wxNullBitmap);
  return bitmap;
}

// Field access over the field's own type.
double NumberOf(const SettingsField& field, const Settings& s) {
  // Dispatches on the member pointer the variant holds: a string member is parsed with
  // NumberFromText, so text that is not a number reads as 0; any other member is converted to
  // double.
  return std::visit(
      [&](auto member) -> double {
        using Value = std::remove_cvref_t<decltype(s.*member)>;
        if constexpr (std::is_same_v<Value, std::string>) {
          return NumberFromText(s.*member);
        } else {
          return static_cast<double>(s.*member);
        }
      },
      field);
}

// String members get the rounded whole number as text and float members keep the fraction; every
// other member is rounded with lround, so 2.5 becomes 3 and -2.5 becomes -3.
void SetNumber(const SettingsField& field, Settings& s, double value) {
  std::visit(
      [&](auto member) {
        using Value = std::remove_cvref_t<decltype(s.*member)>;
        if constexpr (std::is_same_v<Value, std::string>) {
          s.*member = std::to_string(std::lround(value));
        } else if constexpr (std::is_same_v<Value, float>) {
          s.*member = static_cast<float>(value);
        } else {
          s.*member = static_cast<Value>(std::lround(value));
        }
      },
      field);
}

// Numeric members are rounded to whole-number text, so a float holding 1.25 comes back as "1".
std::string TextOf(const SettingsField& field, const Settings& s) {
  if (const auto* text = std::get_if<std::string Settings::*>(&field)) return s.**text;
  return std::to_string(std::lround(NumberOf(field, s)));
}

// A numeric member parses the text, so text that is not a number stores 0.
void SetText(const SettingsField& field, Settings& s, const std::string& value) {
  if (const auto* text = std::get_if<std::string Settings::*>(&field)) {
    s.** text = value;
  } else {
    SetNumber(field, s, NumberFromText(value));
  }
}

// "Local seconds" (the local calendar time counted as UTC) and the pickers' time.
wxDateTime DateTimeOf(int64_t local_seconds) {
  // The count already holds local wall time, so gmtime_r splits it without any zone shift. tm_mon
  // counts from 0, as wxDateTime::Month does, and the seconds are dropped because the pickers show
  // minutes.
  const time_t t = static_cast<time_t>(local_seconds);
  std::tm parts{};
  gmtime_r(&t, &parts);
  return wxDateTime(static_cast<wxDateTime::wxDateTime_t>(parts.tm_mday),
                    static_cast<wxDateTime::Month>(parts.tm_mon), parts.tm_year + 1900,
                    static_cast<wxDateTime::wxDateTime_t>(parts.tm_hour),
                    static_cast<wxDateTime::wxDateTime_t>(parts.tm_min));
}

// Inverse of DateTimeOf: timegm reads the parts as UTC, and the seconds stay 0, so the result is
// always a whole minute.
int64_t LocalSecondsOf(const wxDateTime& date, const wxDateTime& time) {
  std::tm parts{};
  parts.tm_year = date.GetYear() - 1900;
  parts.tm_mon = date.GetMonth();
  parts.tm_mday = date.GetDay();
  parts.tm_hour = time.GetHour();
  parts.tm_min = time.GetMinute();
  return static_cast<int64_t>(timegm(&parts));
}

// Pages whose rows scroll as a whole.
bool PageScrolls(PageId page) {
  // On these pages BuildPage makes even the rows outside any group scroll.
  return page == PageId::kTransform || page == PageId::kAdjustment;
}

}  // namespace

// One process-wide set of choosers. When a member is set, ChooseColour, ChooseListColour,
// ChooseFont and ChooseImage call it instead of opening the toolkit's dialog.
PreferenceChoosers& Choosers() {
  static PreferenceChoosers choosers;
  return choosers;
}

// Everything the controls change goes into `draft_`; the session settings are only written by OK,
// Defaults and the list choosers.
PreferencesDialog::PreferencesDialog(wxWindow* parent, Session& session, int start_page)
    : wxDialog(parent, wxID_ANY, FromUtf8(session.context.messages.Text("Preferences", "Title")),
               wxDefaultPosition, wxDefaultSize, wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU),
      session_(session),
      draft_(session.context.settings) {
  // Seeds an empty font list with the watermark font, so the font list can show it as its first
  // entry.
  if (draft_.Fonts.empty()) draft_.Fonts = draft_.WatermarkFont;

  wxArrayString names;
  // The page list's index i, PageId i and pages_[i] all refer to the same page.
  for (std::string_view name : kPageNames) names.Add(FromUtf8(Text(name)));
  page_list_ =
      new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(120, -1), names, wxLB_SINGLE);

  auto* band = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_THEME);
  band->SetBackgroundColour(*wxWHITE);
  header_ = new wxStaticText(band, wxID_ANY, wxEmptyString);
  header_->SetBackgroundColour(*wxWHITE);
  header_->SetForegroundColour(*wxBLACK);
  wxFont bold = header_->GetFont();
  bold.SetWeight(wxFONTWEIGHT_BOLD);
  bold.SetPointSize(10);
  header_->SetFont(bold);
  auto* band_sizer = new wxBoxSizer(wxHORIZONTAL);
  band_sizer->Add(header_, wxSizerFlags(1).CenterVertical().Border(wxALL, 6));
  band->SetSizer(band_sizer);

  auto* area = new wxPanel(this);
  area->SetMinSize(wxSize(kPageAreaWidth, kPageAreaHeight));
  auto* area_sizer = new wxBoxSizer(wxVERTICAL);
  area->SetSizer(area_sizer);

  const auto& table = PageTable();
  // rows_ runs parallel to the table and is sized only here. The event handlers capture `&rc` into
  // it, so it must not be resized while the dialog lives.
  rows_.resize(table.size());
  for (size_t i = 0; i < table.size(); ++i) rows_[i].row = &table[i];
  // Pages are built in PageId order, so a list selection index can be used directly as a page
  // index.
  for (size_t page = 0; page < kPageNames.size(); ++page) {
    auto* panel = new wxPanel(area);
    pages_.push_back(panel);
    BuildPage(static_cast<PageId>(page), panel);
    area_sizer->Add(panel, wxSizerFlags(1).Expand());
  }
  // Runs only after every page is built, because it measures every label in the dialog.
  AlignLabels();

  auto* defaults =
      new wxButton(this, wxID_ANY, FromUtf8(session_.context.messages.Text("Dialog", "Defaults")));
  auto* ok = new wxButton(this, wxID_OK, FromUtf8(session_.context.messages.Text("Dialog", "OK")));
  auto* cancel =
      new wxButton(this, wxID_CANCEL, FromUtf8(session_.context.messages.Text("Dialog", "Cancel")));
  SetEscapeId(wxID_CANCEL);

  auto* right = new wxBoxSizer(wxVERTICAL);
  right->Add(band, wxSizerFlags().Expand());
  right->AddSpacer(10);
  right->Add(area, wxSizerFlags(1).Expand());
  auto* top = new wxBoxSizer(wxHORIZONTAL);
  top->Add(page_list_, wxSizerFlags().Expand());
  top->AddSpacer(10);
  top->Add(right, wxSizerFlags(1).Expand());
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(defaults);
  buttons->AddStretchSpacer();
  buttons->Add(ok);
  buttons->AddSpacer(10);
  buttons->Add(cancel);
  auto* outer = new wxBoxSizer(wxVERTICAL);
  outer->Add(top, wxSizerFlags(1).Expand().Border(wxALL, 10));
  outer->Add(buttons, wxSizerFlags().Expand().Border(wxLEFT | wxRIGHT | wxBOTTOM, 10));

  // Lists are filled before LoadRow because LoadRow selects entries by index. `loading_` keeps any
  // events the setters raise from reaching Changed.
  loading_ = true;
  for (RowControls& rc : rows_) {
    FillList(rc);
    LoadRow(rc);
  }
  loading_ = false;

  page_list_->Bind(wxEVT_LISTBOX, [this](wxCommandEvent& event) { ShowPage(event.GetInt()); });
  defaults->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressDefaults(); });
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PressOk(); });

  // The out-of-range start page is clamped. ShowPage applies the rules and hides the other pages
  // before SetSizerAndFit, so the dialog is sized for the start page with the loaded visibility.
  ShowPage(std::clamp(start_page, 0, static_cast<int>(kPageNames.size()) - 1));
  SetSizerAndFit(outer);
  SetMinClientSize(wxSize(600, 350));
  CentreOnParent();
  page_list_->SetFocus();
}

// Looks the key up in message group "Preferences".
std::string PreferencesDialog::Text(std::string_view key) const {
  return session_.context.messages.Text("Preferences", key);
}

// Walks the page's rows in table order. A new part, a scrolled window holding a two-column grid,
// starts at the first row and whenever the group or format differs from the previous row's. Rows
// with groups A, A, B, A therefore form three parts, which is why a group's rows must stand
// together in the table.
void PreferencesDialog::BuildPage(PageId page, wxWindow* panel) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  panel->SetSizer(sizer);
  wxScrolledWindow* current = nullptr;
  wxFlexGridSizer* grid = nullptr;
  Group group = Group::kPage;
  std::string_view format;
  const bool whole_page = PageScrolls(page);
  for (RowControls& rc : rows_) {
    const PageRow& row = *rc.row;
    if (row.page != page) continue;
    if (current == nullptr || row.group != group || row.format != format) {
      group = row.group;
      format = row.format;
      // The rows above the groups stand still unless the whole page scrolls.
      const bool fixed = group == Group::kPage && !whole_page;
      // A fixed part has no scroll bar and takes its natural height (weight 0); the scrolling
      // parts share the remaining height (weight 1).
      current = new wxScrolledWindow(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     fixed ? 0 : wxVSCROLL);
      if (!fixed) current->SetScrollRate(0, kScrollStep);
      // Two columns with a vertical gap of 6 and a horizontal gap of 10; column 1, the controls,
      // takes any extra width.
      grid = new wxFlexGridSizer(2, 6, 10);
      grid->AddGrowableCol(1, 1);
      auto* holder = new wxBoxSizer(wxVERTICAL);
      holder->Add(grid, wxSizerFlags(1).Expand().Border(wxRIGHT, 4));
      current->SetSizer(holder);
      sizer->Add(current, wxSizerFlags(fixed ? 0 : 1).Expand().Border(wxBOTTOM, 6));
      // Each part is recorded with its first row; ApplyRules uses parts_ to hide parts that have
      // no visible row.
      parts_.push_back({current, &row});
    }
    rc.part = current;
    AddRow(rc, current, grid);
  }
}

void PreferencesDialog::AlignLabels() {
  // One label column for the whole dialog, so that the rows above a group
  // and the group's rows line up, whichever texts are longest.
  int width = 0;
  for (const RowControls& rc : rows_) width = std::max(width, rc.label->GetBestSize().x);
  for (const RowControls& rc : rows_) rc.label->SetMinSize(wxSize(width, -1));
  // A scrolling part takes its virtual size from its contents. A fixed part is given its sizer's
  // minimum size so it is not squeezed below its rows.
  for (const Part& part : parts_) {
    if (part.window->GetWindowStyle() & wxVSCROLL) {
      part.window->FitInside();
    } else {
      part.window->SetMinSize(part.window->GetSizer()->GetMinSize());
    }
  }
}

// Creates the row's label and a horizontal line holding rc.main and, for some kinds, rc.second and
// rc.third, then adds both to the part's grid. Every handler bound here reaches Changed directly
// or through the slider, spin or chooser methods.
void PreferencesDialog::AddRow(RowControls& rc, wxWindow* parent, wxFlexGridSizer* grid) {
  const PageRow& row = *rc.row;
  rc.grid = grid;
  rc.label = new wxStaticText(parent, wxID_ANY, FromUtf8(Text(row.label)));
  auto* line = new wxBoxSizer(wxHORIZONTAL);
  rc.line = line;
  // A width of -1 lets the toolkit size the list, as the unit list of a number row does.
  const auto list_of = [&](int width) {
    auto* choice = new wxChoice(parent, wxID_ANY, wxDefaultPosition, wxSize(width, -1));
    choice->Bind(wxEVT_CHOICE, [this, &rc](wxCommandEvent&) { Changed(rc); });
    return choice;
  };
  const auto icon_list_of = [&](int width) {
    auto* box = new wxBitmapComboBox(parent, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                     wxSize(width, -1), 0, nullptr, wxCB_READONLY);
    box->Bind(wxEVT_COMBOBOX, [this, &rc](wxCommandEvent&) { Changed(rc); });
    return box;
  };
  const auto field_of = [&](int width, const wxValidator& validator = wxDefaultValidator) {
    auto* field = new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                 wxSize(width, -1), 0, validator);
    field->Bind(wxEVT_TEXT, [this, &rc](wxCommandEvent&) { Changed(rc); });
    return field;
  };
  // Takes a member-function pointer so the three "..." buttons share one helper and each opens its
  // own chooser.
  const auto more_button = [&](void (PreferencesDialog::*chooser)(RowControls&)) {
    auto* button =
        new wxButton(parent, wxID_ANY, "...", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    button->Bind(wxEVT_BUTTON, [this, &rc, chooser](wxCommandEvent&) { (this->*chooser)(rc); });
    return button;
  };
  switch (row.kind) {
    case ControlKind::kList:
      // Format lists use a bitmap combo box so each entry can carry an icon.
      if (row.entries == Entries::kInputFormats || row.entries == Entries::kOutputFormats) {
        rc.main = icon_list_of(kListWidth);
      } else {
        rc.main = list_of(kListWidth);
      }
      break;
    case ControlKind::kCheck: {
      auto* check = new wxCheckBox(parent, wxID_ANY, wxEmptyString);
      check->Bind(wxEVT_CHECKBOX, [this, &rc](wxCommandEvent&) { Changed(rc); });
      rc.main = check;
      break;
    }
    case ControlKind::kNumber: {
      // The unit list is filled here from the row's keys; FillList returns early for number rows,
      // so these entries stay.
      rc.main = field_of(kNumberWidth, wxTextValidator(wxFILTER_DIGITS));
      auto* unit = list_of(-1);
      for (std::string_view key : row.keys) unit->Append(FromUtf8(Text(key)));
      rc.second = unit;
      break;
    }
    case ControlKind::kSlider: {
      // The trackbar starts at row.min. The spin box range comes from SpinRangeOf, and its own
      // events go to SpinStepped (arrow keys) and SpinEdited (typed text).
      auto* slider = new wxSlider(parent, wxID_ANY, row.min, row.min, row.max, wxDefaultPosition,
                                  wxSize(kSliderWidth, -1));
      slider->Bind(wxEVT_SLIDER, [this, &rc](wxCommandEvent&) { SliderMoved(rc); });
      rc.main = slider;
      const SpinRange spin = SpinRangeOf(row);
      // Gamma gets a decimal box with two digits and steps of 0.01, whose range is the spin range
      // divided by 100; a spin range of 10 to 300, for example, shows 0.10 to 3.00.
      if (row.map == SliderMap::kHundredth) {
        auto* box = new wxSpinCtrlDouble(parent, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                         wxDefaultSize, wxSP_ARROW_KEYS, spin.min / 100.0,
                                         spin.max / 100.0, spin.min / 100.0, 0.01);
        box->SetDigits(2);
        box->Bind(wxEVT_SPINCTRLDOUBLE, [this, &rc](wxSpinDoubleEvent&) { SpinStepped(rc); });
        box->Bind(wxEVT_TEXT, [this, &rc](wxCommandEvent&) { SpinEdited(rc); });
        rc.second = box;
      } else {
        auto* box = new wxSpinCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                   wxDefaultSize, wxSP_ARROW_KEYS, spin.min, spin.max, spin.min);
        box->Bind(wxEVT_SPINCTRL, [this, &rc](wxSpinEvent&) { SpinStepped(rc); });
        box->Bind(wxEVT_TEXT, [this, &rc](wxCommandEvent&) { SpinEdited(rc); });
        rc.second = box;
      }
      break;
    }
    case ControlKind::kColour: {
      // Starts as a black swatch until LoadRow sets the loaded colour. The hex field is read-only:
      // only ChooseColour changes it, and ReadRow takes the colour from it.
      auto* button = new wxBitmapButton(parent, wxID_ANY, Swatch("000000", 34, 12));
      button->Bind(wxEVT_BUTTON, [this, &rc](wxCommandEvent&) { ChooseColour(rc); });
      rc.main = button;
      rc.second = new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                 wxSize(kHexWidth, -1), wxTE_READONLY);
      break;
    }
    case ControlKind::kColourList:
      rc.main = icon_list_of(kShortListWidth);
      rc.second = more_button(&PreferencesDialog::ChooseListColour);
      break;
    case ControlKind::kText:
      rc.main = field_of(kListWidth);
      break;
    case ControlKind::kFontList:
      rc.main = list_of(kShortListWidth);
      rc.second = more_button(&PreferencesDialog::ChooseFont);
      break;
    case ControlKind::kImagePath:
      rc.main = field_of(kShortListWidth);
      rc.second = more_button(&PreferencesDialog::ChooseImage);
      break;
    case ControlKind::kDateTime: {
      // The date and the time picker together make one value; ReadRow combines them through
      // LocalSecondsOf.
      auto* date = new wxDatePickerCtrl(parent, wxID_ANY);
      auto* time = new wxTimePickerCtrl(parent, wxID_ANY);
      date->Bind(wxEVT_DATE_CHANGED, [this, &rc](wxDateEvent&) { Changed(rc); });
      time->Bind(wxEVT_TIME_CHANGED, [this, &rc](wxDateEvent&) { Changed(rc); });
      rc.main = date;
      rc.third = time;
      break;
    }
  }
  line->Add(rc.main, wxSizerFlags().CenterVertical());
  if (rc.second != nullptr) line->Add(rc.second, wxSizerFlags().CenterVertical().Border(wxLEFT, 6));
  if (rc.third != nullptr) line->Add(rc.third, wxSizerFlags().CenterVertical().Border(wxLEFT, 6));
  grid->Add(rc.label, wxSizerFlags().CenterVertical());
  grid->Add(line, wxSizerFlags().Expand());
}

// Builds two parallel lists: `texts` to show and rc.entries to store, so control index i stands
// for rc.entries[i]. For kKeys lists, rc.entries stays empty and the index itself is the value.
void PreferencesDialog::FillList(RowControls& rc) {
  const PageRow& row = *rc.row;
  rc.entries.clear();
  std::vector<std::string> texts;
  switch (row.entries) {
    case Entries::kKeys:
      // Number rows share kKeys for their unit list. Returning here skips the clearing below, so
      // the units AddRow added are kept.
      if (row.kind != ControlKind::kList) return;
      for (std::string_view key : row.keys) texts.push_back(Text(key));
      break;
    case Entries::kLanguage:
      texts = {"English"};
      rc.entries = {"en"};
      break;
    case Entries::kThemes: {
      // Theme names are shown and their base names are stored.
      const ThemeChoices choices = ThemeChoicesFor(session_.themes, draft_.UITheme, Text("None"));
      texts = choices.names;
      rc.entries = choices.bases;
      break;
    }
    case Entries::kInputFormats:
    case Entries::kOutputFormats: {
      const std::vector<std::string>& keys = row.entries == Entries::kInputFormats
                                                 ? session_.context.formats.EnabledInputFormats
                                                 : session_.context.formats.EnabledOutputFormats;
      for (const std::string& key : keys) {
        // Empty keys are skipped for both lists, keeping texts and entries aligned.
        if (key.empty()) continue;
        texts.push_back(UpperAscii(key));
        rc.entries.push_back(key);
      }
      break;
    }
    case Entries::kDepths:
      // The depth texts are shown as they are; DepthOfEntry and DepthEntryOf convert between an
      // index and a depth.
      rc.entries = DepthEntries(row.format, Text("Auto"));
      texts = rc.entries;
      break;
    case Entries::kFonts:
      rc.entries = CommaItems(draft_.Fonts);
      texts = rc.entries;
      break;
    case Entries::kFontColors:
    case Entries::kBackColors:
      rc.entries =
          CommaItems(row.entries == Entries::kFontColors ? draft_.FontColors : draft_.BackColors);
      // The hex strings stay in rc.entries, so the swatches below and ReadRow use them, while the
      // list shows each colour's display name.
      for (const std::string& hex : rc.entries) {
        texts.push_back(ColorDisplayName(hex, session_.context.messages));
      }
      break;
  }
  // Combo boxes get one icon per entry: a swatch of the entry's colour for colour lists, the "New"
  // menu icon for the format lists.
  if (auto* box = dynamic_cast<wxBitmapComboBox*>(rc.main)) {
    box->Clear();
    for (size_t i = 0; i < texts.size(); ++i) {
      const bool colours = row.kind == ControlKind::kColourList;
      box->Append(FromUtf8(texts[i]),
                  colours ? Swatch(rc.entries[i], 16, 16)
                          : BitmapFromPng(session_.images.menu_icons.at("New"), kMenuIconSize));
    }
  } else if (auto* choice = dynamic_cast<wxChoice*>(rc.main)) {
    choice->Clear();
    for (const std::string& text : texts) choice->Append(FromUtf8(text));
  }
}

// Inverse of ReadRow: shows the draft value of one row. A value the control does not offer is
// shown as no selection (wxNOT_FOUND), which ReadRow then leaves as it is.
void PreferencesDialog::LoadRow(RowControls& rc) {
  const PageRow& row = *rc.row;
  const Settings& s = draft_;
  if (!row.field) {  // shown only: its one entry
    if (auto* choice = dynamic_cast<wxChoice*>(rc.main)) choice->SetSelection(0);
    return;
  }
  const SettingsField& field = *row.field;
  switch (row.kind) {
    case ControlKind::kList: {
      int selected = wxNOT_FOUND;
      if (row.entries == Entries::kKeys) {
        // The stored number is the entry index. For example, 5 in a list of 3 keys selects
        // nothing, and the 5 survives ReadRow.
        const int value = static_cast<int>(NumberOf(field, s));
        if (value >= 0 && static_cast<size_t>(value) < row.keys.size()) selected = value;
      } else if (row.entries == Entries::kDepths) {
        selected = DepthEntryOf(rc.entries, static_cast<int32_t>(NumberOf(field, s)))
                       .value_or(wxNOT_FOUND);
      } else if (row.entries == Entries::kLanguage) {
        selected = 0;
      } else {
        const std::string value = TextOf(field, s);
        const auto found = std::find(rc.entries.begin(), rc.entries.end(), value);
        // A text value not among the entries selects the first entry, so a theme or format that is
        // no longer offered shows as the first choice and is stored as it once the row is read.
        selected = found != rc.entries.end() ? static_cast<int>(found - rc.entries.begin()) : 0;
        if (rc.entries.empty()) selected = 0;  // the theme list's "None"
      }
      if (auto* box = dynamic_cast<wxBitmapComboBox*>(rc.main)) {
        box->SetSelection(selected);
      } else {
        static_cast<wxChoice*>(rc.main)->SetSelection(selected);
      }
      break;
    }
    case ControlKind::kCheck:
      static_cast<wxCheckBox*>(rc.main)->SetValue(NumberOf(field, s) != 0);
      break;
    case ControlKind::kNumber:
      static_cast<wxTextCtrl*>(rc.main)->ChangeValue(FromUtf8(TextOf(field, s)));
      // The stored unit index is clamped into the unit list; rows without a unit setting show
      // their first unit.
      static_cast<wxChoice*>(rc.second)->SetSelection(
          rc.row->unit_field ? std::clamp(static_cast<int>(NumberOf(*rc.row->unit_field, s)), 0,
                                          static_cast<int>(row.keys.size()) - 1)
                             : 0);
      break;
    case ControlKind::kSlider: {
      // The trackbar position is clamped, and the spin box is derived from that position, so a
      // stored value out of range shows as the nearest end in both controls.
      const int position = TrackFromValue(row, NumberOf(field, s));
      static_cast<wxSlider*>(rc.main)->SetValue(position);
      if (auto* spin = dynamic_cast<wxSpinCtrlDouble*>(rc.second)) {
        spin->SetValue(position / 100.0);
      } else {
        static_cast<wxSpinCtrl*>(rc.second)->SetValue(
            static_cast<int>(ValueFromTrack(row, position)));
      }
      break;
    }
    case ControlKind::kColour: {
      // Parsing and formatting again gives the hex field and the swatch one canonical form.
      const std::string hex = ColorToHex(ParseHexColor(TextOf(field, s)));
      static_cast<wxBitmapButton*>(rc.main)->SetBitmap(Swatch(hex, 34, 12));
      static_cast<wxTextCtrl*>(rc.second)->ChangeValue(hex);
      break;
    }
    case ControlKind::kColourList: {
      const std::string hex = ColorToHex(ParseHexColor(TextOf(field, s)));
      int selected = wxNOT_FOUND;
      for (size_t i = 0; i < rc.entries.size(); ++i) {
        // Both sides are normalised the same way, so entries that parse to the same colour match
        // despite different spelling. With no match, nothing is selected and ReadRow keeps the
        // stored colour.
        if (ColorToHex(ParseHexColor(rc.entries[i])) == hex) {
          selected = static_cast<int>(i);
          break;
        }
      }
      static_cast<wxBitmapComboBox*>(rc.main)->SetSelection(selected);
      break;
    }
    case ControlKind::kText:
    case ControlKind::kImagePath:
      static_cast<wxTextCtrl*>(rc.main)->ChangeValue(FromUtf8(TextOf(field, s)));
      break;
    case ControlKind::kFontList: {
      auto* choice = static_cast<wxChoice*>(rc.main);
      const std::string font = TextOf(field, s);
      auto found = std::find(rc.entries.begin(), rc.entries.end(), font);
      if (found == rc.entries.end() && !font.empty()) {
        // Shown, not added to `Fonts`: only the chooser adds names.
        rc.entries.push_back(font);
        choice->Append(FromUtf8(font));
        found = rc.entries.end() - 1;
      }
      // An empty font not found in the list leaves nothing selected.
      choice->SetSelection(found != rc.entries.end() ? static_cast<int>(found - rc.entries.begin())
                                                     : wxNOT_FOUND);
      break;
    }
    case ControlKind::kDateTime: {
      const wxDateTime when = DateTimeOf(static_cast<int64_t>(NumberOf(field, s)));
      // A date wxDateTime rejects leaves the pickers at their own initial value.
      if (when.IsValid()) {
        static_cast<wxDatePickerCtrl*>(rc.main)->SetValue(when);
        static_cast<wxTimePickerCtrl*>(rc.third)->SetValue(when);
      }
      break;
    }
  }
}

// Stores one row's controls into the draft. Rows without a field store nothing, and an empty list
// selection leaves the stored value as it is.
void PreferencesDialog::ReadRow(RowControls& rc) {
  const PageRow& row = *rc.row;
  if (!row.field) return;
  const SettingsField& field = *row.field;
  Settings& s = draft_;
  switch (row.kind) {
    case ControlKind::kList: {
      const int selected = dynamic_cast<wxBitmapComboBox*>(rc.main) != nullptr
                               ? static_cast<wxBitmapComboBox*>(rc.main)->GetSelection()
                               : static_cast<wxChoice*>(rc.main)->GetSelection();
      // A value the list does not offer is kept as it is.
      if (selected == wxNOT_FOUND) return;
      switch (row.entries) {
        case Entries::kKeys:
          SetNumber(field, s, selected);
          break;
        case Entries::kDepths:
          SetNumber(field, s, DepthOfEntry(rc.entries, selected));
          break;
        case Entries::kLanguage:
          SetText(field, s, "en");
          break;
        default:
          // Guards against an index past the stored entries, for example the theme list's "None"
          // entry when no themes are found.
          if (static_cast<size_t>(selected) < rc.entries.size()) {
            SetText(field, s, rc.entries[selected]);
          }
          break;
      }
      break;
    }
    case ControlKind::kCheck:
      SetNumber(field, s, static_cast<wxCheckBox*>(rc.main)->GetValue() ? 1 : 0);
      break;
    case ControlKind::kNumber:
      // The number text is parsed, with 0 for anything that is not a number. The unit is stored
      // only while one is selected.
      SetNumber(field, s,
                NumberFromText(static_cast<wxTextCtrl*>(rc.main)->GetValue().utf8_string()));
      if (row.unit_field) {
        const int unit = static_cast<wxChoice*>(rc.second)->GetSelection();
        if (unit != wxNOT_FOUND) SetNumber(*row.unit_field, s, unit);
      }
      break;
    case ControlKind::kSlider:
      // The stored value always comes from the trackbar position; the spin box only moves the
      // trackbar.
      SetNumber(field, s, ValueFromTrack(row, static_cast<wxSlider*>(rc.main)->GetValue()));
      break;
    case ControlKind::kColour:
      // The colour is read from the hex field, not the button, and normalised before it is stored.
      SetText(
          field, s,
          ColorToHex(ParseHexColor(static_cast<wxTextCtrl*>(rc.second)->GetValue().utf8_string())));
      break;
    case ControlKind::kColourList: {
      const int selected = static_cast<wxBitmapComboBox*>(rc.main)->GetSelection();
      if (selected != wxNOT_FOUND && static_cast<size_t>(selected) < rc.entries.size()) {
        SetText(field, s, ColorToHex(ParseHexColor(rc.entries[selected])));
      }
      break;
    }
    case ControlKind::kText:
    case ControlKind::kImagePath:
      // Tabs, CRs and LFs are removed and the ends trimmed, so a pasted path or text cannot hold
      // line breaks.
      SetText(field, s, CleanedText(static_cast<wxTextCtrl*>(rc.main)->GetValue().utf8_string()));
      break;
    case ControlKind::kFontList: {
      const int selected = static_cast<wxChoice*>(rc.main)->GetSelection();
      if (selected != wxNOT_FOUND && static_cast<size_t>(selected) < rc.entries.size()) {
        SetText(field, s, rc.entries[selected]);
      }
      break;
    }
    case ControlKind::kDateTime: {
      const int64_t shown = LocalSecondsOf(static_cast<wxDatePickerCtrl*>(rc.main)->GetValue(),
                                           static_cast<wxTimePickerCtrl*>(rc.third)->GetValue());
      // The pickers show whole minutes: a time left as it was keeps its seconds.
      const auto stored = static_cast<int64_t>(NumberOf(field, s));
      // The floor modulo cuts the stored time to its minute even for negative counts: 125 gives
      // 120 and -30 gives -60. A shown 120 therefore keeps a stored 125.
      if (shown != stored - ((stored % 60) + 60) % 60)
        SetNumber(field, s, static_cast<double>(shown));
      break;
    }
  }
}

// Ignored while `loading_` is set, so values written by the code are not read back. Rules are
// re-applied for every row because a switch in one row can show or enable others.
void PreferencesDialog::Changed(RowControls& rc) {
  if (loading_) return;
  ReadRow(rc);
  ApplyRules();
}

// Toggles a row's label and line only when its visibility actually changes, and collects each part
// affected for relayout. Enabling applies to the label and every control of the row.
void PreferencesDialog::ApplyRules() {
  std::vector<wxScrolledWindow*> relaid;
  for (RowControls& rc : rows_) {
    const bool shown = RowShown(*rc.row, draft_);
    if (rc.grid->IsShown(rc.label) != shown) {
      rc.grid->Show(rc.label, shown);
      rc.grid->Show(rc.line, shown);
      relaid.push_back(rc.part);
    }
    const bool enabled = RowEnabled(*rc.row, draft_);
    for (wxWindow* control : {rc.label, rc.main, rc.second, rc.third}) {
      if (control != nullptr) control->Enable(enabled);
    }
  }
  // A part is shown while any of its rows is.
  for (const Part& part : parts_) {
    // A part whose rows are all hidden is hidden too, so it takes no height.
    bool any = false;
    for (const RowControls& rc : rows_) {
      if (rc.part == part.window && rc.grid->IsShown(rc.label)) any = true;
    }
    if (part.window->IsShown() != any) {
      part.window->Show(any);
      relaid.push_back(part.window);
    }
  }
  // The part's sizer is laid out first, FitInside updates a scrolling part's virtual size, and the
  // parent's layout then shares the height among the parts again. A part can appear twice in
  // `relaid` and is then laid out twice.
  for (wxScrolledWindow* window : relaid) {
    window->GetSizer()->Layout();
    if (window->GetWindowStyle() & wxVSCROLL) window->FitInside();
    window->GetParent()->Layout();
  }
}

void PreferencesDialog::ShowPage(int page) {
  // Out-of-range indices, such as the -1 a list can send, are ignored.
  if (page < 0 || page >= static_cast<int>(pages_.size())) return;
  page_ = page;
  // The rules are applied before the page appears, so it is laid out with the draft's current
  // visibility.
  ApplyRules();
  for (size_t i = 0; i < pages_.size(); ++i) pages_[i]->Show(static_cast<int>(i) == page);
  // Set here because ShowPage also runs from the constructor, not only from the list's own event.
  page_list_->SetSelection(page);
  header_->SetLabel(FromUtf8(Text(kPageNames[page])));
  pages_[page]->GetParent()->Layout();
  pages_[page]->Layout();
}

// Mirrors the trackbar into the spin box with `loading_` set, so the box's text event returns at
// once from SpinEdited. Changed then stores the value from the trackbar.
void PreferencesDialog::SliderMoved(RowControls& rc) {
  const int position = static_cast<wxSlider*>(rc.main)->GetValue();
  loading_ = true;
  if (auto* spin = dynamic_cast<wxSpinCtrlDouble*>(rc.second)) {
    spin->SetValue(position / 100.0);
  } else {
    static_cast<wxSpinCtrl*>(rc.second)->SetValue(
        static_cast<int>(ValueFromTrack(*rc.row, position)));
  }
  loading_ = false;
  Changed(rc);
}

void PreferencesDialog::SpinStepped(RowControls& rc) {
  if (loading_) return;
  // The arrows step the value the box holds; the trackbar follows it.
  const double value = dynamic_cast<wxSpinCtrlDouble*>(rc.second) != nullptr
                           ? static_cast<wxSpinCtrlDouble*>(rc.second)->GetValue()
                           : static_cast<wxSpinCtrl*>(rc.second)->GetValue();
  static_cast<wxSlider*>(rc.main)->SetValue(TrackFromValue(*rc.row, value));
  Changed(rc);
}

// Typed text is turned into a clamped trackbar position. Changed then stores the value from the
// trackbar, so an out-of-range number is stored at the nearest end.
void PreferencesDialog::SpinEdited(RowControls& rc) {
  if (loading_) return;
  std::string text;
  if (auto* spin = dynamic_cast<wxSpinCtrlDouble*>(rc.second)) {
    text = spin->GetTextValue().utf8_string();
  } else {
    text = static_cast<wxSpinCtrl*>(rc.second)->GetTextValue().utf8_string();
  }
  const int position = TrackFromSpinText(*rc.row, text);
  static_cast<wxSlider*>(rc.main)->SetValue(position);
  // A whole number typed beyond the range is replaced by the nearest end at
  // once; the decimal box formats its text itself when it is left.
  if (auto* spin = dynamic_cast<wxSpinCtrl*>(rc.second);
      spin != nullptr &&
      NumberFromText(text) != static_cast<int>(ValueFromTrack(*rc.row, position))) {
    loading_ = true;
    spin->SetValue(static_cast<int>(ValueFromTrack(*rc.row, position)));
    loading_ = false;
  }
  Changed(rc);
}

// Opens the chooser at the colour in the hex field. A cancelled chooser changes nothing; otherwise
// the swatch and the hex field are updated before Changed reads the hex field.
void PreferencesDialog::ChooseColour(RowControls& rc) {
  const wxColour start =
      ToColour(ParseHexColor(static_cast<wxTextCtrl*>(rc.second)->GetValue().utf8_string()));
  std::optional<wxColour> chosen;
  if (Choosers().colour) {
    chosen = Choosers().colour(this, start);
  } else {
    wxColourData data;
    data.SetColour(start);
    wxColourDialog dialog(this, &data);
    if (dialog.ShowModal() == wxID_OK) chosen = dialog.GetColourData().GetColour();
  }
  if (!chosen) return;
  const std::string hex = ColorToHex(FromColour(*chosen));
  static_cast<wxBitmapButton*>(rc.main)->SetBitmap(Swatch(hex, 34, 12));
  static_cast<wxTextCtrl*>(rc.second)->ChangeValue(hex);
  Changed(rc);
}

void PreferencesDialog::ChooseListColour(RowControls& rc) {
  auto* box = static_cast<wxBitmapComboBox*>(rc.main);
  const int selected = box->GetSelection();
  // Starts from the selected entry's colour, or from black when nothing is selected.
  const wxColour start =
      selected != wxNOT_FOUND && static_cast<size_t>(selected) < rc.entries.size()
          ? ToColour(ParseHexColor(rc.entries[selected]))
          : *wxBLACK;
  std::optional<wxColour> chosen;
  if (Choosers().colour) {
    chosen = Choosers().colour(this, start);
  } else {
    wxColourData data;
    data.SetColour(start);
    wxColourDialog dialog(this, &data);
    if (dialog.ShowModal() == wxID_OK) chosen = dialog.GetColourData().GetColour();
  }
  if (!chosen) return;
  const std::string hex = ColorToHex(FromColour(*chosen));
  // The list text grows in the settings at once, whichever way the dialog closes.
  std::string& list = rc.row->entries == Entries::kFontColors
                          ? session_.context.settings.FontColors
                          : session_.context.settings.BackColors;
  std::string& draft_list =
      rc.row->entries == Entries::kFontColors ? draft_.FontColors : draft_.BackColors;
  const size_t before = rc.entries.size();
  // The free function finds or appends the colour in the session's list. The draft is then given
  // the same text, so OK copying the draft keeps the new entry.
  const int index = pictavo::gui::ChooseListColour(list, rc.entries, hex);
  draft_list = list;
  // A swatch is appended only when the entries grew, keeping the control's indices aligned with
  // rc.entries.
  if (rc.entries.size() != before) {
    box->Append(FromUtf8(ColorDisplayName(hex, session_.context.messages)), Swatch(hex, 16, 16));
  }
  box->SetSelection(index);
  Changed(rc);
}

// The chooser starts at the selected face, at the size typed in the font size row (14 when there
// is no such row). Text that is not a number reads as 0, so the size is raised to at least 1.
void PreferencesDialog::ChooseFont(RowControls& rc) {
  auto* choice = static_cast<wxChoice*>(rc.main);
  RowControls* size_row = Find(&Settings::FontSize);
  RowControls* style_row = Find(&Settings::FontStyle);
  const int size =
      size_row != nullptr
          ? NumberFromText(static_cast<wxTextCtrl*>(size_row->main)->GetValue().utf8_string())
          : 14;
  wxFont start(wxFontInfo(std::max(size, 1)).FaceName(choice->GetStringSelection()));
  std::optional<wxFont> chosen;
  if (Choosers().font) {
    chosen = Choosers().font(this, start);
  } else {
    wxFontData data;
    data.SetInitialFont(start);
    wxFontDialog dialog(this, data);
    if (dialog.ShowModal() == wxID_OK) chosen = dialog.GetFontData().GetChosenFont();
  }
  if (!chosen || !chosen->IsOk()) return;
  // The face name is the fontconfig family the text watermark asks Pango for.
  const size_t before = rc.entries.size();
  // The name is added to the session's `Fonts` at once and then copied into the draft, as the
  // colour lists do.
  const std::string name = pictavo::gui::ChooseFont(session_.context.settings.Fonts, rc.entries,
                                                    chosen->GetFaceName().utf8_string());
  // A name that is empty once commas are dropped changes nothing.
  if (name.empty()) return;
  draft_.Fonts = session_.context.settings.Fonts;
  if (rc.entries.size() != before) choice->Append(FromUtf8(name));
  choice->SetStringSelection(FromUtf8(name));
  if (size_row != nullptr) {
    // ChangeValue raises no event, so the size row is read directly; Changed at the end re-applies
    // the rules once for all three rows.
    static_cast<wxTextCtrl*>(size_row->main)->ChangeValue(std::to_string(chosen->GetPointSize()));
    ReadRow(*size_row);
  }
  const bool plain_effects = !chosen->GetUnderlined() && !chosen->GetStrikethrough();
  // The style row follows the chooser only for fonts without underline or strikethrough. Any
  // non-normal slant counts as italic, so bold italic selects entry 3.
  if (style_row != nullptr && plain_effects) {
    static_cast<wxChoice*>(style_row->main)
        ->SetSelection(FontStyleEntry(chosen->GetWeight() >= wxFONTWEIGHT_BOLD,
                                      chosen->GetStyle() != wxFONTSTYLE_NORMAL));
    ReadRow(*style_row);
  }
  Changed(rc);
}

// Opens the chooser at the cleaned path in the field. A chosen path is put back into the field,
// and Changed stores it cleaned.
void PreferencesDialog::ChooseImage(RowControls& rc) {
  auto* field = static_cast<wxTextCtrl*>(rc.main);
  const std::string start = CleanedText(field->GetValue().utf8_string());
  std::optional<std::string> chosen;
  if (Choosers().image) {
    chosen = Choosers().image(this, start);
  } else {
    const MessageTable& messages = session_.context.messages;
    wxFileDialog dialog(
        this, FromUtf8(messages.Text("Dialog", "Select Watermark Image")), wxEmptyString,
        FromUtf8(start),
        FromUtf8(WatermarkImageFilter(messages.Text("Dialog", "All Supported Files"),
                                      messages.Text("Dialog", "All Files"))),
        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    // With a start path, the file dialog opens in that file's folder with the file preselected.
    if (!start.empty()) dialog.SetPath(FromUtf8(start));
    if (dialog.ShowModal() == wxID_OK) chosen = dialog.GetPath().utf8_string();
  }
  if (!chosen) return;
  field->ChangeValue(FromUtf8(*chosen));
  Changed(rc);
}

// Returns the first row editing the given member, or nullptr when no row does.
PreferencesDialog::RowControls* PreferencesDialog::Find(SettingsField field) {
  for (RowControls& rc : rows_) {
    if (rc.row->field && *rc.row->field == field) return &rc;
  }
  return nullptr;
}

// Part 0 is the main control, 1 the second and any other number the third. Returns nullptr for a
// row not in this dialog or a control the row lacks.
wxWindow* PreferencesDialog::ControlOf(const PageRow& row, int part) const {
  for (const RowControls& rc : rows_) {
    if (rc.row != &row) continue;
    return part == 0 ? rc.main : part == 1 ? rc.second : rc.third;
  }
  return nullptr;
}

bool PreferencesDialog::IsRowShown(const PageRow& row) const {
  for (const RowControls& rc : rows_) {
    // A row counts as shown only while both its part and its own grid line are shown; whether its
    // page is the current one is not checked.
    if (rc.row == &row) return rc.part->IsShown() && rc.grid->IsShown(rc.label);
  }
  return false;
}

void PreferencesDialog::PressOk() {
  // Every row is read once more, so the draft matches every control even where no change event
  // reached Changed.
  for (RowControls& rc : rows_) ReadRow(rc);
  Settings& settings = session_.context.settings;
  // Keeps the settings as they were, so PendingRefreshFor can tell whether the theme or icon size
  // changed.
  const Settings before = settings;
  StoreDialogFields(draft_, settings);
  Finish(PendingRefreshFor(before, settings));
}

void PreferencesDialog::PressDefaults() {
  // The reset runs only after the user confirms, and then works on the session settings directly;
  // the draft's unsaved choices are dropped.
  if (!Ask(this, session_.context.messages, Question::ResetToDefaults)) return;
  Settings& settings = session_.context.settings;
  // Compared with what the main window shows now, which is the settings'
  // theme and size, not the dialog's unsaved choices.
  const Settings before = settings;
  ResetToDefaults(settings, EnabledFormatsOf(session_.context.formats));
  Finish(PendingRefreshFor(before, settings));
}

// The only place the outcome is marked stored. A dialog closed with Cancel or Escape returns the
// outcome unchanged.
void PreferencesDialog::Finish(int refresh) {
  Settings& settings = session_.context.settings;
  WriteSettingsFile(settings, EnabledFormatsOf(session_.context.formats));
  outcome_.stored = true;
  outcome_.refresh = refresh;
  EndModal(wxID_OK);
}

PreferencesOutcome ShowPreferences(wxWindow* parent, Session& session) {
  // The requested start page is used once and reset to 0, so the next opening starts at the first
  // page unless it is set again.
  const int start = session.context.run.PreferencesPage;
  session.context.run.PreferencesPage = 0;
  PreferencesDialog dialog(parent, session, start);
  dialog.ShowModal();
  return dialog.outcome();
}

}  // namespace pictavo::gui
