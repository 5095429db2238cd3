/*
 * Runs allowedLink over a table of URLs, each paired with the exact text it must give back or with
 * nullopt for a refusal. The refused rows are mostly spellings that show an allowed host name
 * somewhere other than where a browser reads the host.
 */
#include <gtest/gtest.h>

#include "link_check.hpp"

namespace {

// A port, a path, a query and userinfo may vary as long as the scheme is https and the host
// matches; a port that is not a number refuses the whole link.
TEST(LinkCheck, AllowsHttpsToTheTwoSitesOnly) {
  struct Case {
    std::string_view url;
    std::optional<std::string> opened;
  };
  const Case cases[] = {
      {"https://open-meteo.com/", "https://open-meteo.com/"},
      {"https://tarmolin.com", "https://tarmolin.com"},
      {"https://open-meteo.com:8443/en/docs?x=1#top", "https://open-meteo.com:8443/en/docs?x=1#top"},
      {"HTTPS://open-meteo.com/", "https://open-meteo.com/"},  // the scheme is not case-sensitive
      {"https://user@open-meteo.com/", "https://user@open-meteo.com/"},
      {"http://open-meteo.com/", std::nullopt},
      {"https://api.open-meteo.com/", std::nullopt},        // sub-domains are other hosts
      {"https://Open-Meteo.com/", std::nullopt},            // hosts are compared exactly
      {"https://open-meteo.com.evil.example/", std::nullopt},
      {"https://open-meteo.com@evil.example/", std::nullopt},  // userinfo, not the host
      {R"(https://evil.example\@open-meteo.com/)", std::nullopt},  // a browser's host is evil.example
      {R"(https:\\open-meteo.com\)", std::nullopt},
      {"https://evil.example/open-meteo.com", std::nullopt},
      {"https://evil.example?https://open-meteo.com", std::nullopt},
      {"https://open-meteo.com:x/", std::nullopt},
      {"https:open-meteo.com", std::nullopt},
      {"//open-meteo.com/", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"https://open-meteo.com/ x", std::nullopt},
      {"https://open-meteo.com/\n", std::nullopt},
      {"https://open%2Dmeteo.com/", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(allowedLink(c.url), c.opened) << c.url;
}

}  // namespace
