#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pictavo {

// Where one HTTP request goes: "http://host:8080/files/vexlo.dat" is host
// "host", port 8080 and path "/files/vexlo.dat".
struct UpdateUrl {
  std::string host;
  uint16_t port = 80;
  std::string path;  // always begins with "/"
};

// Splits an address into host, port and path. The scheme is not looked at:
// whatever it names, the file is fetched with plain HTTP, on port 80 unless
// the address gives one. An IPv6 host is written in brackets ("[::1]:8080").
// Nothing when there is no host or the port is not a decimal number from 1
// to 65535.
std::optional<UpdateUrl> SplitUpdateUrl(std::string_view url);

}  // namespace pictavo
