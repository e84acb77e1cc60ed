#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tankora {

// Whether the desktop display that the environment names really answers, found out with plain
// sockets within a bounded time, before SDL is loaded. A stale DISPLAY (a tmux session or an SSH
// login that outlived its X server) must not leave the program waiting, or have SDL fall back
// to a window nobody can see: the terminal is used instead.
struct DesktopAnswer {
  bool answers = false;
  // Why not, in words for the notice on standard error ("/tmp/.X11-unix/X99: Connection
  // refused"); empty when it answers.
  std::string why_not;
};

// How long a desktop may take to answer the first request of its protocol, whole.
inline constexpr std::chrono::milliseconds kDesktopPatience{2000};

// Where an X display lives, from DISPLAY ("[protocol/][host]:number[.screen]"). An empty host,
// "unix" or the unix and local protocols mean the local socket; anything else is TCP port
// 6000 + number on that host.
struct X11Address {
  bool local = true;
  std::string host;
  int number = 0;
  friend bool operator==(const X11Address&, const X11Address&) = default;
};
std::optional<X11Address> parse_x11_display(std::string_view display);

// Connects to the X server, sends the connection set-up and reads the whole reply: a complete,
// well-formed one (accepted, refused for want of authorisation, or asking for more) shows that
// a server is there and running. One that does not come, stops short, or does not hold together
// by its own lengths by the end of the patience shows none.
DesktopAnswer probe_x11(std::string_view display,
                        std::chrono::milliseconds patience = kDesktopPatience);

// The Wayland compositor's socket: an absolute WAYLAND_DISPLAY as it stands, otherwise in the
// runtime directory. Nothing without a runtime directory for a relative name.
std::optional<std::string> wayland_socket_path(std::string_view wayland_display,
                                               const char* runtime_dir);

// Connects to the compositor and asks for a round trip (wl_display.sync): the callback's done
// event within the patience shows that the compositor is running; an error, a malformed message
// or anything but the protocol's own events before it shows none.
DesktopAnswer probe_wayland(std::string_view wayland_display, const char* runtime_dir,
                            std::chrono::milliseconds patience = kDesktopPatience);

}  // namespace tankora
