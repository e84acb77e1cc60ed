#include "backends/terminal/session/terminfo.h"

#include <utility>

// The library's header defines a macro for every capability name; it is kept to this file.
#include <term.h>

namespace tankora {
namespace {

// Removes the padding delays, $<5> and the like, which only hardware terminals of old needed.
std::string without_padding(const char* text) {
  std::string out;
  for (const char* p = text; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = p + 2;
      while (*end != '\0' && *end != '>') ++end;
      if (*end == '>') {
        p = end;
        continue;
      }
    }
    out.push_back(*p);
  }
  return out;
}

}  // namespace

std::optional<Terminfo> Terminfo::load(const std::string& terminal_type) {
  TERMINAL* before = cur_term;
  int status = 0;
  // 0 is success. With a status to fill, the library reports nothing itself; the descriptor only serves its
  // size query, and a closed one makes it take the entry's sizes.
  if (setupterm(terminal_type.c_str(), -1, &status) != 0 || status != 1) {
    if (cur_term != before) del_curterm(cur_term);
    set_curterm(before);
    return std::nullopt;
  }
  TERMINAL* loaded = cur_term;
  set_curterm(before);
  return Terminfo(loaded);
}

Terminfo::~Terminfo() {
  if (entry_ == nullptr) return;
  auto* entry = static_cast<TERMINAL*>(entry_);
  TERMINAL* before = set_curterm(entry);
  del_curterm(entry);
  if (before != entry) set_curterm(before);
}

Terminfo::Terminfo(Terminfo&& other) noexcept : entry_(std::exchange(other.entry_, nullptr)) {}

std::optional<std::string> Terminfo::text(const char* name) const {
  TERMINAL* before = set_curterm(static_cast<TERMINAL*>(entry_));
  const char* value = tigetstr(name);
  std::optional<std::string> out;
  if (value != nullptr && value != reinterpret_cast<char*>(-1)) out = without_padding(value);
  set_curterm(before);
  return out;
}

std::string Terminfo::expand(const std::string& form, int first, int second) {
  const char* text = tiparm(form.c_str(), first, second);
  return text != nullptr ? std::string(text) : std::string();
}

}  // namespace tankora
