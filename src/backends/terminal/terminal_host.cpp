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

#include "backends/terminal/session/terminal_probe.h"
#include "backends/terminal/session/terminal_session.h"
#include "core/run_end.h"
#include "screen/font.h"
#include "screen/surface.h"

namespace tankora {
namespace {

// How often a process continued in the background looks whether it is in the foreground again.
constexpr int kForegroundCheckMilliseconds = 200;

// The most a resize waits for the terminal's new pixel sizes.
constexpr std::chrono::milliseconds kRelearnBudget{100};

constexpr std::string_view kNotice =
    "Please enlarge the terminal to 80 x 25, or press Ctrl-C to stop.";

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
  return {std::make_unique<TerminalHost>(fd, display, std::get<TerminalControls>(std::move(controls))),
          {}};
}

TerminalHost::TerminalHost(int tty_fd, TerminalDisplay display, TerminalControls controls)
    : fd_(tty_fd),
      controls_(std::move(controls)),
      modes_(TtyModes::capture(tty_fd, controls_.enter, controls_.leave)),
      decoder_(code_of),
      matcher_(glyph, unicode_of,
               controls_.lines == LineSet::kUnicode ? dot_style_for_terminal() : DotStyle::kQuadrants,
               controls_.lines == LineSet::kUnicode ? GlyphCodes::kAll : GlyphCodes::kAsciiOnly),
      writer_(controls_),
      display_(display) {}

TerminalHost::~TerminalHost() {
  restore_display();
  ::close(fd_);
}

bool TerminalHost::open_display() {
  if (display_open_) return true;
  if (!modes_ || !begin_terminal_session(*modes_)) return false;
  display_open_ = true;
  probe();
  update_size();
  writer_.forget_screen();
  notice_shown_ = false;
  redraw_pending_ = true;
  return true;
}

void TerminalHost::present(const Surface& surface) {
  if (!display_open_) return;
  serve_redraw_requests();
  if (presented_ && surface.version() == presented_version_ && !redraw_pending_) return;
  picture_bits_ = bits_of(surface);
  frame_ = matcher_.frame_of(surface);
  presented_version_ = surface.version();
  presented_ = true;
  show();
}

void TerminalHost::show() {
  const bool redraw = redraw_pending_;
  redraw_pending_ = false;
  if (picture_) {
    if (redraw) picture_->forget_screen();
    const std::string bytes = picture_->write(picture_bits_);
    if (!bytes.empty()) write_to_terminal(bytes);
    picture_shown_ = true;
    return;
  }
  if (picture_shown_) {
    // The picture gave way to cells or the notice: images must not stay under the text.
    picture_shown_ = false;
    if (protocol_) write_to_terminal(PictureWriter(*protocol_, {}, {}).remove());
  }
  if (too_small()) {
    if (notice_shown_ && !redraw) return;  // keys are held; the notice stays as it is
    // Broken into lines as wide as the terminal, at blanks where a word fits, so that even a
    // very narrow one shows all of it.
    std::string notice = controls_.clear;
    const auto width = static_cast<std::size_t>(columns_);
    std::string_view rest = kNotice;
    for (int line = 1; !rest.empty() && line <= rows_; ++line) {
      std::size_t take = std::min(width, rest.size());
      if (take < rest.size()) {
        const std::size_t blank = rest.substr(0, take + 1).rfind(' ');
        if (blank != std::string_view::npos && blank > 0) take = blank;
      }
      notice += controls_.move(line - 1, 0);
      notice += rest.substr(0, take);
      rest.remove_prefix(take);
      if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    }
    write_to_terminal(notice);
    notice_shown_ = true;
    writer_.forget_screen();
    return;
  }
  if (notice_shown_) {
    notice_shown_ = false;
    writer_.forget_screen();
  }
  const std::string bytes = writer_.write(frame_);
  if (!bytes.empty()) write_to_terminal(bytes);
}

void TerminalHost::write_to_terminal(std::string_view bytes) { write_to_session(fd_, bytes); }

void TerminalHost::update_size() {
  winsize size{};
  pixels_ = {};
  if (::ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    columns_ = size.ws_col;
    rows_ = size.ws_row;
    pixels_ = PixelSize{size.ws_xpixel, size.ws_ypixel};
  } else {
    // A terminal that does not tell its size is taken to be the classic one.
    columns_ = kNeededColumns;
    rows_ = kNeededRows;
  }
  choose_mode();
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
  writer_.set_symbols_narrow(r.cursor && r.cursor->width == kProbeColumnAfterSymbols);
  if (!pictures) return;
  if (r.kitty_graphics) protocol_ = PictureProtocol::kKitty;
  else if (r.sixel) protocol_ = PictureProtocol::kSixel;
  sixel_limit_ = r.sixel_limit;
  told_pixel_sizes_ = r.cell.has_value() || r.text_area.has_value();
  learn_cell_size(r);
}

void TerminalHost::learn_cell_size(const TerminalReplies& r) {
  if (r.cell) {
    cell_size_ = r.cell;
    return;
  }
  if (!r.text_area) return;
  winsize size{};
  if (::ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    cell_size_ = PixelSize{r.text_area->width / size.ws_col, r.text_area->height / size.ws_row};
  }
}

bool TerminalHost::absorb_answers() {
  const std::string answers = decoder_.take_answers();
  if (answers.empty()) return false;
  TerminalReplies r;
  take_replies(answers, r);
  if (r.device_attributes) fence_seen_ = true;
  const std::optional<PixelSize> before = cell_size_;
  learn_cell_size(r);
  return cell_size_ != before;
}

void TerminalHost::relearn_pixel_sizes() {
  if (!told_pixel_sizes_ || !protocol_ || !terminal_session_shown()) return;
  using Clock = std::chrono::steady_clock;
  fence_seen_ = false;
  write_to_terminal("\x1b[14t\x1b[16t\x1b[c");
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

void TerminalHost::choose_mode() {
  const bool had_picture = picture_.has_value();
  picture_.reset();
  if (!protocol_) return;
  // The cell size the terminal told, else what the pixel size of the window size gives.
  std::optional<PixelSize> cell = cell_size_;
  if (pixels_.width > 0 && pixels_.height > 0) {
    cell = PixelSize{pixels_.width / columns_, pixels_.height / rows_};
  }
  if (!cell || cell->width <= 0 || cell->height <= 0) return;
  const PictureRoom room{*cell, columns_, rows_, sixel_limit_};
  if (std::optional<PicturePlace> place = picture_place_for(*protocol_, room)) {
    picture_.emplace(*protocol_, *place, *cell);
  }
  if (had_picture != picture_.has_value()) writer_.forget_screen();
}

void TerminalHost::serve_redraw_requests() {
  if (!take_redraw_request()) return;
  relearn_pixel_sizes();
  update_size();
  writer_.forget_screen();
  redraw_pending_ = true;
}

TerminalHost::Input TerminalHost::wait_for_input(int timeout_ms) {
  if (display_open_ && !terminal_session_shown()) {
    // Continued in the background: the terminal's keys are the foreground job's, and reading
    // them would stop the process. Look now and then whether it is the foreground job again.
    pollfd wake{terminal_wakeup_fd(), POLLIN, 0};
    ::poll(&wake, 1, kForegroundCheckMilliseconds);
    resume_if_in_foreground();
    return Input::kWoken;
  }
  pollfd fds[2] = {{fd_, POLLIN, 0}, {terminal_wakeup_fd(), POLLIN, 0}};
  const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
  const int ready = ::poll(fds, count, timeout_ms);
  if (ready < 0) return errno == EINTR ? Input::kWoken : Input::kGone;
  if (ready == 0) return Input::kTimeout;
  if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
    return read_available() ? Input::kBytes : Input::kGone;
  }
  return Input::kWoken;
}

bool TerminalHost::read_bytes() {
  char buffer[512];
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
    writer_.forget_screen();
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
    if (redraw_pending_ && display_open_ && presented_) show();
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
    const int timeout =
        decoder_.awaiting_more() ? static_cast<int>(KeyDecoder::kEscapeTimeout.count()) : -1;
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
