/*
 * Turns one token of a key script into the keys it stands for, or nothing when it has no reading.
 * The text: and code: forms are tried first and take their remainder literally, so modifiers are
 * not looked for there. Otherwise modifiers are stripped, and what is left must be a listed name
 * or a single byte.
 */
#include "backends/headless/key_script.h"

#include <array>
#include <charconv>
#include <string>
#include <utility>

namespace tankora {
namespace {

constexpr std::array<std::pair<std::string_view, NamedKey>, 27> kNames{{
    {"enter", NamedKey::kEnter},     {"esc", NamedKey::kEscape},   {"tab", NamedKey::kTab},
    {"backspace", NamedKey::kBackspace}, {"up", NamedKey::kUp},    {"down", NamedKey::kDown},
    {"left", NamedKey::kLeft},       {"right", NamedKey::kRight},  {"home", NamedKey::kHome},
    {"end", NamedKey::kEnd},         {"pgup", NamedKey::kPageUp},  {"pgdn", NamedKey::kPageDown},
    {"ins", NamedKey::kInsert},      {"del", NamedKey::kDelete},   {"ctrlbreak", NamedKey::kCtrlBreak},
    {"f1", NamedKey::kF1},           {"f2", NamedKey::kF2},        {"f3", NamedKey::kF3},
    {"f4", NamedKey::kF4},           {"f5", NamedKey::kF5},        {"f6", NamedKey::kF6},
    {"f7", NamedKey::kF7},           {"f8", NamedKey::kF8},        {"f9", NamedKey::kF9},
    {"f10", NamedKey::kF10},         {"f11", NamedKey::kF11},      {"f12", NamedKey::kF12},
}};

bool take_prefix(std::string_view& token, std::string_view prefix) {
  if (!token.starts_with(prefix)) return false;
  token.remove_prefix(prefix.size());
  return true;
}

}  // namespace

std::optional<std::vector<HostKey>> parse_key_token(std::string_view token) {
  if (take_prefix(token, "text:")) {
    std::vector<HostKey> keys;
    for (char c : token) keys.push_back(HostKey::character(static_cast<std::uint8_t>(c)));
    return keys;
  }
  if (take_prefix(token, "code:")) {
    int code = -1;
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), code);
    // The number must fill the whole token: "code:65" gives character 65, while "code:", "code:6x"
    // and "code:256" are refused.
    if (ec != std::errc() || end != token.data() + token.size() || code < 0 || code > 255) {
      return std::nullopt;
    }
    return std::vector<HostKey>{HostKey::character(static_cast<std::uint8_t>(code))};
  }
  Modifiers held;
  // Modifiers may come in any order, and repeating one changes nothing.
  for (;;) {
    if (take_prefix(token, "shift+")) held.shift = true;
    else if (take_prefix(token, "ctrl+")) held.ctrl = true;
    else if (take_prefix(token, "alt+")) held.alt = true;
    else break;
  }
  for (const auto& [name, key] : kNames) {
    if (token == name) return std::vector<HostKey>{HostKey::key(key, held)};
  }
  if (token.size() == 1) {
    char c = token[0];
    // Ctrl with a small letter gives its control code, so ctrl+a is 1 and ctrl+z is 26.
    if (held.ctrl && c >= 'a' && c <= 'z') {
      return std::vector<HostKey>{
          HostKey::character(static_cast<std::uint8_t>(c - 'a' + 1), held)};
    }
    if (held.alt && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    // Shift is only recorded in held: shift+a still carries a small a.
    return std::vector<HostKey>{HostKey::character(static_cast<std::uint8_t>(c), held)};
  }
  return std::nullopt;
}

}  // namespace tankora
