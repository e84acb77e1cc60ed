#include "backends/terminal/session/multiplexer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace tankora {
namespace {

struct Case {
  std::optional<std::string_view> tmux, sty, term;
  Multiplexer want;
};

TEST(Multiplexer, IsToldByItsVariablesAndElseByTheTerminalType) {
  const Case cases[] = {
      {std::nullopt, std::nullopt, "xterm-256color", Multiplexer::kNone},
      {std::nullopt, std::nullopt, std::nullopt, Multiplexer::kNone},
      {"/tmp/tmux-0/default,123,0", std::nullopt, "xterm", Multiplexer::kTmux},
      {std::nullopt, "4242.pts-1.host", "xterm", Multiplexer::kScreen},
      // Over SSH only the type comes along.
      {std::nullopt, std::nullopt, "tmux-256color", Multiplexer::kTmux},
      {std::nullopt, std::nullopt, "screen", Multiplexer::kScreen},
      {std::nullopt, std::nullopt, "screen.xterm-256color", Multiplexer::kScreen},
      // tmux under its default type, "screen", is still tmux where it says so.
      {"/tmp/tmux-0/default,1,0", std::nullopt, "screen", Multiplexer::kTmux},
      // An empty variable is none.
      {"", "", "xterm", Multiplexer::kNone},
      {std::nullopt, std::nullopt, "xscreen", Multiplexer::kNone},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(multiplexer_of(c.tmux, c.sty, c.term), c.want)
        << c.tmux.value_or("-") << " " << c.sty.value_or("-") << " " << c.term.value_or("-");
  }
}

}  // namespace
}  // namespace tankora
