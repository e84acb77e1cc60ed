#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tankora {

// The secret that every request but the page's own files must carry: 128 bits from the
// system's random source, as 32 lower-case hexadecimal digits, new for every `tankora --serve`.
// The page takes it from the address's fragment (#token=...), which a browser never sends to a
// server, and sends it as "Authorization: Bearer <token>".
class ServeToken {
 public:
  static constexpr std::size_t kLength = 32;

  // A fresh token; nothing when the system gives no random bytes.
  static std::optional<ServeToken> fresh();
  // A token of the given text, for tests.
  explicit ServeToken(std::string text) : text_(std::move(text)) {}

  const std::string& text() const { return text_; }

  // Whether an Authorization header value carries this token. The token's bytes are compared
  // in a time that does not depend on where they first differ, so that timing the answers
  // tells nothing of the token.
  bool authorizes(std::string_view authorization) const;

 private:
  std::string text_;
};

// Whether a and b are equal, in a time that depends only on their lengths.
bool same_secret(std::string_view a, std::string_view b);

}  // namespace tankora
