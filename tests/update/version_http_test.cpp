/*
 * Tests the parts of the update fetch that need no network: building the request text, cutting the
 * version text out of a raw response, turning that text into a number, and splitting the address
 * into host, port and path. Each part is fed literal strings and compared with exact results.
 */
#include "update/version_http.h"

#include <gtest/gtest.h>

#include <optional>

#include "update/update_url.h"

namespace pictavo {
namespace {

TEST(VersionRequestTest, IsTheHttp10RequestWithEveryLineEndedByCrLf) {
  // An HTTP/1.0 request with Connection: close, so the server ends its answer by closing; each
  // line ends in CR LF, and an empty line closes the head.
  EXPECT_EQ(VersionRequest("quorvane.example", "/files/vexlo.dat", "Pictavo 3.1"),
            "GET /files/vexlo.dat HTTP/1.0\r\n"
            "Host: quorvane.example\r\n"
            "Accept: */*\r\n"
            "User-Agent: Pictavo 3.1\r\n"
            "Connection: close\r\n"
            "\r\n");
}

TEST(VersionRequestTest, AnEmptyUserAgentSendsTheFallbackAgent) {
  // An empty agent is replaced by a fixed fallback string rather than sent empty.
  const std::string request = VersionRequest("h", "/", "");
  EXPECT_NE(request.find("\r\nUser-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; "
                         "en)\r\n"),
            std::string::npos)
      << request;
}

struct ResponseCase {
  const char* name;
  std::string response;
  std::string version_text;
};

TEST(VersionTextFromResponseTest, TakesTheTrimmedFirstThreeCharactersOfTheBody) {
  const std::string head = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";
  // The body starts after the first CR LF CR LF and ends at the next one or at the first zero
  // byte; blanks are trimmed and at most three characters are kept. A zero byte cuts the whole
  // response, so one inside the status line leaves no empty line and thus no body.
  const ResponseCase cases[] = {
      {"plain", head + "311", "311"},
      {"longer number cut", head + "3100", "310"},
      {"leading blanks trimmed first", head + "  311", "311"},
      {"trailing blanks trimmed", head + "31  ", "31"},
      {"line end after the number", head + "311\r\n", "311"},
      {"empty body", head, ""},
      {"only blanks", head + "     ", ""},
      {"text body", head + "abc", "abc"},
      {"ends at the second empty line", head + "3\r\n\r\n11", "3"},
      {"no empty line at all", "HTTP/1.0 200 OK\r\n311", ""},
      {"bare line feeds are not an empty line", "HTTP/1.0 200 OK\n\n311", ""},
      {"read up to the first zero byte", head + "3" + std::string(1, '\0') + "11", "3"},
      {"zero byte before the body", std::string("HTTP/1.0\0", 9) + "\r\n\r\n311", ""},
  };
  for (const ResponseCase& c : cases) {
    EXPECT_EQ(VersionTextFromResponse(c.response), c.version_text) << c.name;
  }
}

TEST(VersionNumberFromTextTest, IsTheDecimalValueOrZeroForAnythingButDigits) {
  // Only plain digits count, and leading zeros are dropped; signs, blanks, dots, letters and runs
  // longer than nine digits give 0, the same as "0" itself.
  const std::pair<std::string, int> cases[] =
      {
          {"311", 311}, {"310", 310}, {"007", 7},        {"9", 9},   {"", 0},
          {"abc", 0},   {"31a", 0},   {"-31", 0},        {" 31", 0}, {"+31", 0},
          {"3.1", 0},   {"0", 0},     {"9999999999", 0},  // beyond nine digits
      };
  for (const auto& [text, number] : cases) {
    EXPECT_EQ(VersionNumberFromText(text), number) << '"' << text << '"';
  }
}

struct UrlCase {
  const char* url;
  std::optional<UpdateUrl> parts;
};

TEST(SplitUpdateUrlTest, SplitsHostPortAndPathWhateverTheScheme) {
  // Any scheme is dropped and the port defaults to 80 even for https. A missing path becomes "/",
  // a query stays in the path, and the brackets around an IPv6 host are removed. An empty host, an
  // empty, zero, out-of-range or non-digit port, and an unclosed bracket are all rejected.
  const UrlCase cases[] = {
      {"http://quorvane.example/files/vexlo.dat",
       UpdateUrl{"quorvane.example", 80, "/files/vexlo.dat"}},
      {"https://quorvane.example/files/vexlo.dat",
       UpdateUrl{"quorvane.example", 80, "/files/vexlo.dat"}},
      {"quorvane.example/files/vexlo.dat", UpdateUrl{"quorvane.example", 80, "/files/vexlo.dat"}},
      {"http://127.0.0.1:8080/files/vexlo.dat", UpdateUrl{"127.0.0.1", 8080, "/files/vexlo.dat"}},
      {"http://host:65535", UpdateUrl{"host", 65535, "/"}},
      {"http://host", UpdateUrl{"host", 80, "/"}},
      {"http://host/a?b=c", UpdateUrl{"host", 80, "/a?b=c"}},
      {"http://[::1]:8080/v", UpdateUrl{"::1", 8080, "/v"}},
      {"http://[::1]/v", UpdateUrl{"::1", 80, "/v"}},
      {"http:///files/vexlo.dat", std::nullopt},
      {"http://host:/v", std::nullopt},
      {"http://host:0/v", std::nullopt},
      {"http://host:65536/v", std::nullopt},
      {"http://host:80a/v", std::nullopt},
      {"http://[::1/v", std::nullopt},
      {"", std::nullopt},
  };
  for (const UrlCase& c : cases) {
    const std::optional<UpdateUrl> parts = SplitUpdateUrl(c.url);
    ASSERT_EQ(parts.has_value(), c.parts.has_value()) << c.url;
    if (!parts) continue;
    EXPECT_EQ(parts->host, c.parts->host) << c.url;
    EXPECT_EQ(parts->port, c.parts->port) << c.url;
    EXPECT_EQ(parts->path, c.parts->path) << c.url;
  }
}

}  // namespace
}  // namespace pictavo
