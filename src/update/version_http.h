#pragma once

#include <string>
#include <string_view>

namespace pictavo {

// Sent when a caller passes an empty user agent.
inline constexpr std::string_view kFallbackUserAgent =
    "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; en)";

// The HTTP/1.0 request for the version file, every line ended by CR LF:
// the request line, Host, Accept, User-Agent, Connection: close and an empty
// line. The Host line names the host alone, without the port.
std::string VersionRequest(std::string_view host, std::string_view path,
                           std::string_view user_agent);

// The version text of a raw response: the response is read up to its first
// zero byte; its body is the part between the first and the second empty
// line ("\r\n\r\n"), trimmed of leading and trailing blanks, and the first
// three characters of that are kept. Empty when there is no empty line.
std::string VersionTextFromResponse(std::string_view response);

// The number a version text stands for: 311 for "311", 0 for an empty text,
// one that holds anything but the digits 0 to 9, or one of over nine digits.
int VersionNumberFromText(std::string_view text);

}  // namespace pictavo
