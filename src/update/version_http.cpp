/*
 * Builds the HTTP/1.0 request for the version file and reads the raw reply. The body after the
 * header's empty line is cut to three characters, which VersionNumberFromText turns into a number,
 * or 0 when the text is unusable.
 */
#include "update/version_http.h"

namespace pictavo {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kEmptyLine = "\r\n\r\n";
constexpr size_t kVersionLength = 3;

std::string_view TrimBlanks(std::string_view text) {
  const size_t first = text.find_first_not_of(' ');
  // Empty or all-blank text returns here, so `last` below is never npos.
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

}  // namespace

std::string VersionRequest(std::string_view host, std::string_view path,
                           std::string_view user_agent) {
  if (user_agent.empty()) user_agent = kFallbackUserAgent;
  std::string request;
  request.append("GET ").append(path).append(" HTTP/1.0").append(kLineEnd);
  request.append("Host: ").append(host).append(kLineEnd);
  request.append("Accept: */*").append(kLineEnd);
  request.append("User-Agent: ").append(user_agent).append(kLineEnd);
  request.append("Connection: close").append(kLineEnd);
  request.append(kLineEnd);
  return request;
}

std::string VersionTextFromResponse(std::string_view response) {
  // With no zero byte, find returns npos and substr keeps the whole response.
  response = response.substr(0, response.find('\0'));
  const size_t header_end = response.find(kEmptyLine);
  if (header_end == std::string_view::npos) return {};
  std::string_view body = response.substr(header_end + kEmptyLine.size());
  body = body.substr(0, body.find(kEmptyLine));
  // Only spaces are trimmed, so a body of "311\r\n" still keeps "311", because just three
  // characters are taken.
  return std::string(TrimBlanks(body).substr(0, kVersionLength));
}

int VersionNumberFromText(std::string_view text) {
  if (text.empty() || text.size() > 9) return 0;  // nine digits always fit an int
  int number = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
  }
  return number;
}

}  // namespace pictavo
