#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "platform/host.h"
#include "backends/terminal/input/key_decoder.h"
#include "backends/terminal/session/terminal_controls.h"
#include "backends/terminal/session/terminal_display.h"
#include "backends/terminal/session/terminal_replies.h"
#include "backends/terminal/session/tty_modes.h"
#include "backends/terminal/terminal_abilities.h"
#include "backends/terminal/terminal_presenter.h"

namespace tankora {

// The terminal host, or why there is none.
struct TerminalAttempt {
  std::unique_ptr<Host> host;
  // Set when there is a controlling terminal that cannot show the screen (TERM=dumb, no cursor
  // addressing): the one line that says so.
  std::string unfit;
};

// The terminal host: the controlling terminal (/dev/tty) shows the bitmap itself where it takes
// sixel or kitty images (and `display` allows it), else the text grid cell for cell, and
// delivers the keys; standard input and output stay free to be redirected. Its control strings
// come from the terminfo database for TERM, its symbols from the locale's character set. No host
// when the process has no controlling terminal, or one that cannot show the screen.
TerminalAttempt make_terminal_host(TerminalDisplay display = TerminalDisplay::kPictureWhereItCan);

class TerminalHost final : public Host {
 public:
  // Takes over an open terminal device, which it closes at the end; the settings it has now are
  // the ones given back. Tests pass a pseudo-terminal here.
  explicit TerminalHost(int tty_fd, TerminalDisplay display = TerminalDisplay::kPictureWhereItCan,
                        TerminalControls controls = TerminalControls::ansi_forms());
  ~TerminalHost() override;
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;

  bool open_display() override;
  void present(const Surface& surface) override;
  // Ends the run (RunEnd::display_closed) when the terminal hangs up: there is nobody left to
  // press a key.
  HostKey next_key() override;
  bool key_waiting() override;
  void discard_keys() override;
  void bell() override;
  void restore_display() override;

  // Whether the terminal shows the bitmap itself now (for tests and the start-up's choice).
  bool showing_picture() const { return presenter_.showing_picture(); }

 private:
  enum class Input : std::uint8_t { kBytes, kTimeout, kWoken, kGone };

  // Waits up to timeout_ms (-1: without limit) for key bytes or a redraw request.
  Input wait_for_input(int timeout_ms);
  // Reads what the terminal has into the key decoder; false when it has hung up.
  bool read_bytes();
  // The same, and takes in the answers among the bytes.
  bool read_available();
  void serve_redraw_requests();
  void update_size();
  // Learns what the terminal can show, once, right after the session has begun.
  void probe();
  // After a resize or a return from a stop: asks the terminal for its pixel sizes and its sixel
  // limit again, where it told them at start-up, and waits a little for the answers (the font
  // may have changed too).
  void relearn_pixel_sizes();
  // Takes the answers the key decoder kept apart; true when what the presenter uses changed
  // (the pixel sizes, or a late start-up answer's picture protocol). Notes the device
  // attributes answer, the fence of a round of queries.
  bool absorb_answers();
  // Keys are held while the terminal is too small for the screen.
  bool holding_keys() const { return display_open_ && presenter_.too_small(); }
  // Moves decoded keys to the held ones; Ctrl-C among them ends the run (RunEnd::unseen_break).
  void hold_decoded_keys();
  // Brings the terminal to the last presented frame, or to the notice when it is too small.
  void show();
  // Learns the terminal's size in cells and pixels and fits the presenter to it.
  TerminalRoom measure_room() const;
  void write_to_terminal(std::string_view bytes);

  int fd_;
  TerminalControls controls_;
  std::optional<TtyModes> modes_;
  KeyDecoder decoder_;
  std::deque<HostKey> held_;  // typed while the notice was up, delivered once the screen is back
  TerminalPresenter presenter_;
  TerminalDisplay display_;
  TerminalAbilities abilities_;
  TerminalRoom room_{};
  bool fence_seen_ = false;
  // The start-up's wait ended before the fence: the answers still on the way count as start-up
  // answers until the fence comes.
  bool late_answers_ = false;
  std::chrono::steady_clock::time_point answers_due_until_{};
  // Answers to the queries asked are still on their way: the device attributes answer that ends
  // each round has not come, and the round was asked a bounded time ago.
  bool answers_due() const;
  bool probed_ = false;
  bool display_open_ = false;
  bool redraw_pending_ = false;
};

}  // namespace tankora
