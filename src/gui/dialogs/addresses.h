/*
 * Constants for the maker's web, mail and search addresses. The about box, the converter search
 * and the feedback link build their targets from them.
 */
#pragma once

// The maker's addresses the window opens.

#include <string_view>

namespace pictavo::gui {

inline constexpr std::string_view kHomePageAddress = "https://quorvane.example/pictavo/";
inline constexpr std::string_view kSupportMail = "support@quorvane.example";
inline constexpr std::string_view kConverterSearchBase = "https://quorvane.example/find/";
inline constexpr std::string_view kUninstallPage = "https://quorvane.example/pictavo/uninstall/";

}  // namespace pictavo::gui
