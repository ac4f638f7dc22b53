#pragma once

#include <string_view>

namespace pictavo {

// The message boxes of the update check, as the window is to show them: the
// kind of box and its texts by message-table group and key. The window face
// looks the texts up and maps the kind to its own dialog (a question has Yes
// and No; an information or error box has OK).
enum class UpdateBoxKind { kQuestion, kInformation, kError };

struct UpdateBox {
  UpdateBoxKind kind = UpdateBoxKind::kInformation;
  std::string_view group = "Msg";
  std::string_view title_key;
  std::string_view text_key;    // empty when fixed_text is the text
  std::string_view fixed_text;  // a text that is not in the message table
};

// Put before a scheduled check; Yes runs the check.
inline constexpr UpdateBox kAskCheckForUpdatesBox{
    UpdateBoxKind::kQuestion, "Msg", "Check for Updates", "Ask check for updates", {}};
// A newer version exists; Yes opens the product page.
inline constexpr UpdateBox kNewUpdateBox{
    UpdateBoxKind::kQuestion, "Msg", "New Update", "New Update Text", {}};
inline constexpr UpdateBox kNoUpdateBox{
    UpdateBoxKind::kInformation, "Msg", "No Update", "No Update Text", {}};
inline constexpr UpdateBox kConnectionProblemBox{
    UpdateBoxKind::kError, "Msg", "Error", "Internet connection problems", {}};
// A build made without an update address has nothing to ask.
inline constexpr UpdateBox kCheckNotAvailableBox{
    UpdateBoxKind::kInformation,
    "Msg",
    "Check for Updates",
    {},
    "Checking for updates is not available in this build."};

}  // namespace pictavo
