#include "backends/terminal/terminal_host.h"

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <variant>

#include "backends/terminal/session/multiplexer.h"
#include "backends/terminal/session/terminal_probe.h"
#include "backends/terminal/session/terminal_session.h"
#include "core/run_end.h"
#include "screen/font.h"
#include "screen/surface.h"

namespace tankora {
namespace {

// How often a process continued in the background looks whether it is in the foreground again.
constexpr int kForegroundCheckMilliseconds = 200;

// How long answers that missed their wait (the start-up's, or a resize's) are still looked for
// before a lone ESC is the Esc key again at once: a terminal that never answers does not slow
// the Esc key for the whole run.
constexpr std::chrono::seconds kLateAnswersWindow{10};

// The most a resize waits for the terminal's new pixel sizes.
constexpr std::chrono::milliseconds kRelearnBudget{100};

// Ctrl-C, and Ctrl-Break where the terminal reports it: the keys that stop a run whose screen
// cannot be shown.
bool stops_hidden_run(const HostKey& key) {
  return (key.is_character && key.code == 3) ||
         (!key.is_character && key.named == NamedKey::kCtrlBreak);
}

// Braille dots are finer, but the common monospace font has none: they are used only where the
// terminal is known to draw them itself.
DotStyle dot_style_for_terminal() {
  const char* term = std::getenv("TERM");
  const char* program = std::getenv("TERM_PROGRAM");
  const std::string_view t = term ? term : "";
  const std::string_view p = program ? program : "";
  if (t == "xterm-kitty" || t.starts_with("foot") || p == "WezTerm") return DotStyle::kBraille;
  return DotStyle::kQuadrants;
}

}  // namespace

TerminalAttempt make_terminal_host(TerminalDisplay display) {
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return {};
  if (!::isatty(fd)) {
    ::close(fd);
    return {};
  }
  const char* term = std::getenv("TERM");
  auto controls = controls_for_terminal(term ? std::optional<std::string_view>(term) : std::nullopt,
                                        line_set_for_locale());
  if (auto* unfit = std::get_if<TerminalUnfit>(&controls)) {
    ::close(fd);
    return {nullptr, unfit->why};
  }
  // A multiplexer would keep the picture queries as a title and cannot place the picture: it
  // gets cells, and is asked only what it answers itself.
  if (multiplexer_in_environment() != Multiplexer::kNone) display = TerminalDisplay::kCells;
  return {std::make_unique<TerminalHost>(fd, display, std::get<TerminalControls>(std::move(controls))),
          {}};
}

TerminalHost::TerminalHost(int tty_fd, TerminalDisplay display, TerminalControls controls)
    : fd_(tty_fd),
      controls_(std::move(controls)),
      modes_(TtyModes::capture(tty_fd, controls_.enter, controls_.leave)),
      decoder_(code_of),
      presenter_(controls_,
                 controls_.lines == LineSet::kUnicode ? dot_style_for_terminal() : DotStyle::kQuadrants,
                 controls_.lines == LineSet::kUnicode ? GlyphCodes::kAll : GlyphCodes::kAsciiOnly),
      display_(display) {}

TerminalHost::~TerminalHost() {
  restore_display();
  ::close(fd_);
}

bool TerminalHost::open_display() {
  if (display_open_) return true;
  if (!modes_) return false;
  if (!begin_terminal_session(*modes_)) {
    // Out of file handles or another resource: the report says which.
    const int refusal = errno;
    RaiseError(ErrorCode::kIllegalFunctionCall,
               OsCause{"/dev/tty", refusal, "the terminal could not be set up"});
  }
  display_open_ = true;
  probe();
  update_size();
  presenter_.forget_screen();
  redraw_pending_ = true;
  return true;
}

void TerminalHost::present(const Surface& surface) {
  if (!display_open_) return;
  serve_redraw_requests();
  if (!presenter_.take(surface) && !redraw_pending_) return;
  show();
}

void TerminalHost::show() {
  const bool redraw = redraw_pending_;
  redraw_pending_ = false;
  const std::string bytes = presenter_.show(redraw);
  if (!bytes.empty()) write_to_terminal(bytes);
}

void TerminalHost::write_to_terminal(std::string_view bytes) { write_to_session(fd_, bytes); }

TerminalRoom TerminalHost::measure_room() const {
  winsize size{};
  if (::ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    return TerminalRoom{size.ws_col, size.ws_row, PixelSize{size.ws_xpixel, size.ws_ypixel}};
  }
  // A terminal that does not tell its size is taken to be the classic one.
  return TerminalRoom{};
}

void TerminalHost::update_size() {
  room_ = measure_room();
  presenter_.fit(room_, abilities_);
}

void TerminalHost::probe() {
  if (probed_) return;
  probed_ = true;
  // The queries are ANSI ones: a terminal of another kind is asked nothing, and shows cells.
  if (!controls_.ansi) return;
  const bool pictures = display_ == TerminalDisplay::kPictureWhereItCan;
  const bool unicode = controls_.lines == LineSet::kUnicode;
  const ProbeResult result = probe_terminal(fd_, pictures, kProbeBudget, unicode);
  decoder_.feed(result.keys);
  const TerminalReplies& r = result.replies;
  // Symbols one column wide each can be written in runs; otherwise every cell after one is
  // placed by a cursor move of its own.
  presenter_.set_symbols_narrow(r.cursor && r.cursor->width == kProbeColumnAfterSymbols);
  const TerminalRoom room = measure_room();
  abilities_.learn(r, pictures, room.columns, room.rows);
  late_answers_ = !r.device_attributes;
  fence_seen_ = r.device_attributes;
  answers_due_until_ = std::chrono::steady_clock::now() + kLateAnswersWindow;
}

bool TerminalHost::answers_due() const {
  return !fence_seen_ && std::chrono::steady_clock::now() < answers_due_until_;
}

bool TerminalHost::absorb_answers() {
  const std::string answers = decoder_.take_answers();
  if (answers.empty()) return false;
  TerminalReplies r;
  take_replies(answers, r);
  if (r.device_attributes) fence_seen_ = true;
  // Only a text area told in pixels needs the size in cells of this moment (a flood of other
  // answers then costs no system call each).
  const TerminalRoom room = r.text_area ? measure_room() : room_;
  if (!late_answers_) return abilities_.learn_sizes(r, room.columns, room.rows);
  if (r.device_attributes) late_answers_ = false;
  bool changed = false;
  if (r.cursor) {
    presenter_.set_symbols_narrow(r.cursor->width == kProbeColumnAfterSymbols);
    changed = true;
  }
  if (display_ == TerminalDisplay::kPictureWhereItCan &&
      abilities_.learn_late(r, room.columns, room.rows)) {
    changed = true;
  }
  return changed;
}

void TerminalHost::relearn_pixel_sizes() {
  const bool pixel_sizes = abilities_.told_pixel_sizes;
  const bool sixel_limit = abilities_.told_sixel_limit;
  if ((!pixel_sizes && !sixel_limit) || !abilities_.protocol || !terminal_session_shown()) return;
  using Clock = std::chrono::steady_clock;
  fence_seen_ = false;
  answers_due_until_ = Clock::now() + kLateAnswersWindow;
  abilities_.begin_round();
  if (pixel_sizes) write_to_terminal(kPixelSizeQueries);
  if (sixel_limit) write_to_terminal(kSixelLimitQueries);
  write_to_terminal("\x1b[c");
  const Clock::time_point deadline = Clock::now() + kRelearnBudget;
  while (!fence_seen_) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd in{fd_, POLLIN, 0};
    const int ready = ::poll(&in, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || !(in.revents & POLLIN)) break;
    if (!read_bytes()) break;
    absorb_answers();
  }
}

void TerminalHost::serve_redraw_requests() {
  if (!take_redraw_request()) return;
  relearn_pixel_sizes();
  update_size();
  presenter_.forget_screen();
  redraw_pending_ = true;
}

TerminalHost::Input TerminalHost::wait_for_input(int timeout_ms) {
  if (display_open_ && !terminal_session_shown()) {
    // Continued in the background: the terminal's keys are the foreground job's, and reading
    // them would stop the process. Look now and then whether it is the foreground job again.
    pollfd wake{terminal_wakeup_fd(), POLLIN, 0};
    if (::poll(&wake, 1, kForegroundCheckMilliseconds) > 0) drain_terminal_wakeup();
    resume_if_in_foreground();
    return Input::kWoken;
  }
  pollfd fds[2] = {{fd_, POLLIN, 0}, {terminal_wakeup_fd(), POLLIN, 0}};
  const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
  const int ready = ::poll(fds, count, timeout_ms);
  if (ready < 0) return errno == EINTR ? Input::kWoken : Input::kGone;
  if (ready == 0) return Input::kTimeout;
  if (fds[1].revents & POLLIN) drain_terminal_wakeup();
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
    return read_available() ? Input::kBytes : Input::kGone;
  }
  return Input::kWoken;
}

bool TerminalHost::read_bytes() {
  // As much as a pseudo-terminal hands over at once: a flood then costs few system calls.
  char buffer[4096];
  const ssize_t n = ::read(fd_, buffer, sizeof buffer);
  if (n > 0) {
    decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    return true;
  }
  return n < 0 && (errno == EINTR || errno == EAGAIN);
}

bool TerminalHost::read_available() {
  if (!read_bytes()) return false;
  // An answer that came after the wait for it still counts.
  if (absorb_answers() && display_open_) {
    update_size();
    presenter_.forget_screen();
    redraw_pending_ = true;
  }
  return true;
}

void TerminalHost::hold_decoded_keys() {
  while (std::optional<HostKey> key = decoder_.take()) {
    if (stops_hidden_run(*key)) throw RunEnd::unseen_break();
    held_.push_back(*key);
  }
}

HostKey TerminalHost::next_key() {
  for (;;) {
    serve_redraw_requests();
    if (redraw_pending_ && display_open_ && presenter_.has_frame()) show();
    // While the notice stands in for the screen, keys wait for the screen to come back rather
    // than act on screens the user cannot see; only Ctrl-C acts, and ends the run.
    if (holding_keys()) {
      hold_decoded_keys();
    } else if (!held_.empty()) {
      const HostKey key = held_.front();
      held_.pop_front();
      return key;
    } else if (std::optional<HostKey> key = decoder_.take()) {
      return *key;
    }
    const std::optional<std::chrono::milliseconds> patience = decoder_.patience(answers_due());
    const int timeout = patience ? static_cast<int>(patience->count()) : -1;
    switch (wait_for_input(timeout)) {
      case Input::kTimeout: decoder_.timeout_elapsed(); break;
      case Input::kGone: throw RunEnd::display_closed();
      case Input::kBytes:
      case Input::kWoken: break;
    }
  }
}

bool TerminalHost::key_waiting() {
  // Held keys are not there yet for the program: the screen they belong to is not shown.
  if (holding_keys()) return false;
  if (!held_.empty() || decoder_.has_key()) return true;
  if (display_open_ && !terminal_session_shown()) return false;
  pollfd fd{fd_, POLLIN, 0};
  while (::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN) && read_available()) {
    if (decoder_.has_key()) return true;
  }
  // Held bytes are a key whose last bytes are still on their way (or a lone Esc).
  return decoder_.has_key() || decoder_.awaiting_more();
}

void TerminalHost::discard_keys() {
  held_.clear();
  decoder_.clear();
  // In the background the terminal's keys are not the program's to discard.
  if (display_open_ && !terminal_session_shown()) return;
  ::tcflush(fd_, TCIFLUSH);
  pollfd fd{fd_, POLLIN, 0};
  char buffer[512];
  while (::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN) && ::read(fd_, buffer, sizeof buffer) > 0) {
  }
  decoder_.clear();
}

void TerminalHost::bell() { write_to_terminal("\a"); }

void TerminalHost::restore_display() {
  if (!display_open_) return;
  display_open_ = false;
  end_terminal_session();
}

}  // namespace tankora
