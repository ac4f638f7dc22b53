/*
 * Splits an update address into host, port and path for a plain HTTP request. Any text up to "://"
 * is dropped, a bracketed host keeps its colons, and port 80 stays unless a valid port follows the
 * host.
 */
#include "update/update_url.h"

namespace pictavo {
namespace {

std::optional<uint16_t> ParsePort(std::string_view text) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  uint32_t port = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    port = port * 10 + static_cast<uint32_t>(c - '0');
  }
  // Five digits can reach 99999, so the range is checked after the loop. A uint32_t holds that
  // value without overflow.
  if (port == 0 || port > 65535) return std::nullopt;
  return static_cast<uint16_t>(port);
}

}  // namespace

std::optional<UpdateUrl> SplitUpdateUrl(std::string_view url) {
  if (size_t scheme_end = url.find("://"); scheme_end != std::string_view::npos) {
    url.remove_prefix(scheme_end + 3);
  }
  const size_t slash = url.find('/');
  std::string_view authority = url.substr(0, slash);
  UpdateUrl parts;
  // With no slash, the whole rest is the authority and the path is "/". For example, "host:81"
  // gives host "host", port 81 and path "/".
  parts.path = slash == std::string_view::npos ? "/" : std::string(url.substr(slash));

  std::string_view port_text;
  if (authority.starts_with('[')) {
    const size_t close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view rest = authority.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return std::nullopt;
      port_text = rest.substr(1);
      if (port_text.empty()) return std::nullopt;
    }
    authority = authority.substr(1, close - 1);
  } else if (size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
    port_text = authority.substr(colon + 1);
    if (port_text.empty()) return std::nullopt;
    authority = authority.substr(0, colon);
  }
  if (authority.empty()) return std::nullopt;
  parts.host = std::string(authority);
  if (!port_text.empty()) {
    std::optional<uint16_t> port = ParsePort(port_text);
    if (!port) return std::nullopt;
    parts.port = *port;
  }
  return parts;
}

}  // namespace pictavo
