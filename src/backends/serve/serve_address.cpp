/*
 * Parses the text of a listening address into a numeric host and a port, and writes it back in the
 * form a Host header uses. The text is first split into host and port, by brackets for IPv6 or at
 * the last colon otherwise. The port is then checked, and the host is rewritten in canonical form
 * before the wildcard addresses are refused. Each failure returns nothing and leaves its reason in
 * problem.
 */
#include "backends/serve/serve_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <array>
#include <charconv>

namespace tankora {
namespace {

constexpr std::string_view kLoopback = "127.0.0.1";

// The canonical text of a numeric address, or nothing when it is not one of that family.
std::optional<std::string> canonical(const std::string& text, int family) {
  // Sized for IPv6's 16 bytes, which also leaves room for the 4 of an IPv4 address.
  std::array<unsigned char, sizeof(in6_addr)> binary{};
  if (inet_pton(family, text.c_str(), binary.data()) != 1) return std::nullopt;
  std::array<char, INET6_ADDRSTRLEN> shown{};
  if (!inet_ntop(family, binary.data(), shown.data(), shown.size())) return std::nullopt;
  return std::string(shown.data());
}

// Accepts decimal digits only, with no sign or spaces. Five characters can still exceed the range,
// so "65536" is caught by the last comparison, while "00080" gives 80.
std::optional<std::uint16_t> port_of(std::string_view text) {
  if (text.empty() || text.size() > 5) return std::nullopt;
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value > 65535) {
    return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

}  // namespace

std::string ServeAddress::authority() const {
  // The brackets keep the colons of an IPv6 address apart from the one before the port.
  return (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::optional<ServeAddress> parse_serve_address(std::string_view text, std::string& problem) {
  std::string_view host_text = text.empty() ? kLoopback : text;
  std::string_view port_text;
  bool bracketed = false;
  if (host_text.starts_with('[')) {
    const std::size_t close = host_text.find(']');
    if (close == std::string_view::npos) {
      problem = "an IPv6 address goes between [ and ]";
      return std::nullopt;
    }
    const std::string_view rest = host_text.substr(close + 1);
    // For "[::1]:80" the closing bracket is at index 4, so the host is the three characters "::1"
    // and the rest is ":80".
    host_text = host_text.substr(1, close - 1);
    bracketed = true;
    if (!rest.empty()) {
      if (!rest.starts_with(':')) {
        problem = "a port follows the address after a colon";
        return std::nullopt;
      }
      port_text = rest.substr(1);
      if (port_text.empty()) {
        problem = "no port after the colon";
        return std::nullopt;
      }
    }
  } else if (const std::size_t colon = host_text.rfind(':'); colon != std::string_view::npos) {
    // An IPv6 address without brackets is split here too: "::1" becomes host ":" and port "1", and
    // is then refused as no IPv4 address.
    port_text = host_text.substr(colon + 1);
    host_text = host_text.substr(0, colon);
    if (port_text.empty()) {
      problem = "no port after the colon";
      return std::nullopt;
    }
  }

  ServeAddress address;
  address.port = kDefaultServePort;
  // Empty here means that no port was given, because a colon with nothing after it has already
  // been refused.
  if (!port_text.empty()) {
    const std::optional<std::uint16_t> port = port_of(port_text);
    if (!port) {
      problem = "the port is a number from 0 to 65535";
      return std::nullopt;
    }
    address.port = *port;
  }
  const std::string host(host_text);
  if (!bracketed) {
    if (std::optional<std::string> v4 = canonical(host, AF_INET)) {
      address.host = *v4;
    }
  } else if (std::optional<std::string> v6 = canonical(host, AF_INET6)) {
    address.host = *v6;
    address.ipv6 = true;
  }
  if (address.host.empty()) {
    problem = "the address is an IPv4 address such as 192.168.1.20 or an IPv6 address in "
              "brackets such as [::1]";
    return std::nullopt;
  }
  // Comparing the canonical text also catches longer spellings: "[0:0:0:0:0:0:0:0]" has become
  // "::" by now.
  if (address.host == "0.0.0.0" || address.host == "::") {
    problem = "name the address of one interface (the one the phone reaches), not every "
              "interface's";
    return std::nullopt;
  }
  return address;
}

}  // namespace tankora
