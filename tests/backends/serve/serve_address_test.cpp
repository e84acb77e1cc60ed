#include "backends/serve/serve_address.h"

#include <gtest/gtest.h>

namespace tankora {
namespace {

TEST(ServeAddress, ReadsNumericAddressesOnly) {
  struct Case {
    std::string_view text;
    const char* authority;  // nullptr: refused
  };
  const Case cases[] = {
      {"", "127.0.0.1:8040"},
      {"127.0.0.1:8040", "127.0.0.1:8040"},
      {"192.168.1.20:9000", "192.168.1.20:9000"},
      {"192.168.1.20", "192.168.1.20:8040"},
      {"10.0.0.5:0", "10.0.0.5:0"},
      {"10.0.0.5:65535", "10.0.0.5:65535"},
      {"[::1]:8040", "[::1]:8040"},
      {"[::1]", "[::1]:8040"},
      {"[FE80:0:0::1]:80", "[fe80::1]:80"},
      // Refused: names, wildcards, broken ports and brackets.
      {"localhost:8040", nullptr},
      {"phone.example", nullptr},
      {"0.0.0.0:8040", nullptr},
      {"[::]:8040", nullptr},
      {"127.0.0.1:", nullptr},
      {"127.0.0.1:65536", nullptr},
      {"127.0.0.1:-1", nullptr},
      {"127.0.0.1:+80", nullptr},
      {"127.0.0.1:80x", nullptr},
      {"::1:8040", nullptr},
      {"[::1:8040", nullptr},
      {"[::1]8040", nullptr},
      {"[127.0.0.1]:80", nullptr},
      {"127.1:80", nullptr},
      {"1.2.3.4.5:80", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    std::string problem;
    const std::optional<ServeAddress> address = parse_serve_address(c.text, problem);
    if (c.authority) {
      ASSERT_TRUE(address) << problem;
      EXPECT_EQ(address->authority(), c.authority);
    } else {
      EXPECT_FALSE(address);
      EXPECT_FALSE(problem.empty());
    }
  }
}

}  // namespace
}  // namespace tankora
