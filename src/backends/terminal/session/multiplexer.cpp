/*
 * Tells from three environment variables which multiplexer, if any, the program runs in; the
 * lookup is kept apart from the decision, which takes plain values.
 */
#include "backends/terminal/session/multiplexer.h"

#include <cstdlib>

namespace tankora {
namespace {

std::optional<std::string_view> variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string_view(value);
}

// An empty variable counts as unset.
bool set(std::optional<std::string_view> value) { return value && !value->empty(); }

}  // namespace

Multiplexer multiplexer_of(std::optional<std::string_view> tmux, std::optional<std::string_view> sty,
                           std::optional<std::string_view> term) {
  // The variables go before the type: tmux may give its panes TERM=screen-256color, which alone
  // reads as GNU screen.
  if (set(tmux)) return Multiplexer::kTmux;
  if (set(sty)) return Multiplexer::kScreen;
  const std::string_view type = term.value_or("");
  if (type.starts_with("tmux")) return Multiplexer::kTmux;
  if (type.starts_with("screen")) return Multiplexer::kScreen;
  return Multiplexer::kNone;
}

Multiplexer multiplexer_in_environment() {
  return multiplexer_of(variable("TMUX"), variable("STY"), variable("TERM"));
}

}  // namespace tankora
