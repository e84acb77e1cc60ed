#include "backends/serve/serve_token.h"

#include <gtest/gtest.h>

#include <set>

namespace tankora {
namespace {

TEST(ServeToken, FreshTokensAreLongAndDiffer) {
  std::set<std::string> seen;
  for (int i = 0; i < 32; ++i) {
    const std::optional<ServeToken> token = ServeToken::fresh();
    ASSERT_TRUE(token);
    EXPECT_EQ(token->text().size(), ServeToken::kLength);
    EXPECT_EQ(token->text().find_first_not_of("0123456789abcdef"), std::string::npos);
    seen.insert(token->text());
  }
  EXPECT_EQ(seen.size(), 32U);
}

TEST(ServeToken, AuthorizesItsOwnBearerHeaderOnly) {
  const ServeToken token("0123456789abcdef0123456789abcdef");
  struct Case {
    std::string_view header;
    bool authorized;
  };
  const Case cases[] = {
      {"Bearer 0123456789abcdef0123456789abcdef", true},
      {"Bearer 0123456789abcdef0123456789abcdee", false},  // last byte
      {"Bearer 1123456789abcdef0123456789abcdef", false},  // first byte
      {"Bearer 0123456789abcdef0123456789abcde", false},   // one short
      {"Bearer 0123456789abcdef0123456789abcdef0", false}, // one more
      {"Bearer ", false},
      {"0123456789abcdef0123456789abcdef", false},
      {"Basic 0123456789abcdef0123456789abcdef", false},
      {"bearer 0123456789abcdef0123456789abcdef", false},
      {"Bearer  0123456789abcdef0123456789abcdef", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.header));
    EXPECT_EQ(token.authorizes(c.header), c.authorized);
  }
}

TEST(ServeToken, SameSecretComparesEveryByte) {
  EXPECT_TRUE(same_secret("", ""));
  EXPECT_TRUE(same_secret("abc", "abc"));
  EXPECT_FALSE(same_secret("abc", "abd"));
  EXPECT_FALSE(same_secret("ab", "abc"));
  EXPECT_FALSE(same_secret("abcd", "abc"));
  // A NUL where the other ends is still a difference.
  EXPECT_FALSE(same_secret(std::string_view("abc\0", 4), "abc"));
}

}  // namespace
}  // namespace tankora
