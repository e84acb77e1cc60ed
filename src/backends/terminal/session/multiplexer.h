#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tankora {

// A terminal multiplexer between the program and the terminal the user sees. Both keep a
// screen of their own and take control strings they do not know as titles (tmux an application
// program command as the pane's title, GNU screen as the window's hard status), and neither
// places an image passed through to the outer terminal where the program drew it: inside one,
// the program asks nothing but what the multiplexer answers itself, and shows cells.
enum class Multiplexer : std::uint8_t { kNone, kTmux, kScreen };

// The multiplexer told by the environment: tmux sets TMUX in its panes, GNU screen sets STY in
// its windows; over SSH neither comes along, and the terminal type (tmux's "tmux-*" and both
// programs' "screen*") tells instead.
Multiplexer multiplexer_of(std::optional<std::string_view> tmux, std::optional<std::string_view> sty,
                           std::optional<std::string_view> term);
// The same for this process's environment.
Multiplexer multiplexer_in_environment();

}  // namespace tankora
