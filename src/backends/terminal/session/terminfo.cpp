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

bool Terminfo::takes_numbers(std::string_view form) {
  for (std::size_t i = 0; i < form.size(); ++i) {
    if (form[i] != '%') continue;
    if (++i >= form.size()) return false;
    const char c = form[i];
    if (c == 'p' || c == 'P' || c == 'g') {
      ++i;  // the parameter's digit or the variable's letter, whatever it is
    } else if (c == '\'') {
      i += 2;  // a character constant: %'x'
    } else if (c == '{') {
      while (i < form.size() && form[i] != '}') ++i;
    } else if (c == 's' || c == 'l') {
      return false;
    } else if (std::string_view("%c+-*/m&|^=><AO!~i?te;").find(c) != std::string_view::npos) {
      continue;
    } else {
      // A printf-like conversion: flags, width and precision, then d, o, x, X or s.
      if (c == ':') ++i;
      while (i < form.size() && std::string_view("-+# .0123456789").find(form[i]) !=
                                    std::string_view::npos) {
        ++i;
      }
      if (i >= form.size() || std::string_view("doxX").find(form[i]) == std::string_view::npos) {
        return false;
      }
    }
  }
  return true;
}

std::string Terminfo::expand(const std::string& form, int first, int second) {
  if (!takes_numbers(form)) return std::string();
  // Every parameter the language can name is passed, so that a form using %p3 to %p9 reads
  // zeros rather than what happens to follow on the stack.
  const char* text = tiparm(form.c_str(), first, second, 0, 0, 0, 0, 0, 0, 0);
  return text != nullptr ? std::string(text) : std::string();
}

}  // namespace tankora
