#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tankora {

// Where `tankora --serve` listens: one numeric address of one interface and a port. Names are
// not taken (no lookup decides where the log is served), nor the wildcard addresses, whose
// Host header the server could not check.
struct ServeAddress {
  std::string host;  // the address in its canonical text, "127.0.0.1" or "::1"
  bool ipv6 = false;
  std::uint16_t port = 0;  // 0 until the server has bound: the system then picks a free port

  // What the Host header names for this address: "127.0.0.1:8040", "[::1]:8040".
  std::string authority() const;
};

// The port served when the option names none.
inline constexpr std::uint16_t kDefaultServePort = 8040;

// The address of --serve=ADDRESS:PORT (or ADDRESS alone, for the default port; "" for the
// loopback address and the default port). Port 0 asks the system for a free one. Nothing for
// text that is not such an address, with the reason in problem.
std::optional<ServeAddress> parse_serve_address(std::string_view text, std::string& problem);

}  // namespace tankora
