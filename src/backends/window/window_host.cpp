#include "backends/window/window_host.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>
#include <vector>

#include "backends/window/desktop_probe.h"
#include "backends/window/sdl_library.h"
#include "backends/window/start_watchdog.h"
#include "backends/window/window_bell.h"
#include "backends/window/window_display.h"
#include "backends/window/window_keys.h"
#include "core/run_end.h"

namespace tankora {
namespace {

constexpr const char* kTitle = "Tankora 4.4";

// The variable's value when it is set and not empty.
const char* named(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

using Clock = std::chrono::steady_clock;

// The whole window start (the checks, SDL's connection and the first window) ends by this long
// after it began, with at least kLeastForSdl for SDL after the checks.
constexpr std::chrono::milliseconds kWindowStartPatience{2500};
constexpr std::chrono::milliseconds kLeastForSdl{1000};
// A second desktop is checked for at least this long, whatever the first one took.
constexpr std::chrono::milliseconds kLeastForSecondCheck{500};

class WindowHost final : public Host {
 public:
  explicit WindowHost(std::unique_ptr<StartWatchdog> watchdog) : watchdog_(std::move(watchdog)) {}
  WindowHost(const WindowHost&) = delete;
  WindowHost& operator=(const WindowHost&) = delete;
  // The window is closed, but SDL's X connections are left for the process's end to close.
  // SDL wakes its own event wait with messages sent on a second connection; one sent while the
  // window was being destroyed fails on the server, and SDL_Quit would collect that failure
  // while closing the connection, after putting back the X library's default error handler,
  // which ends the program with status 1 in place of its own.
  ~WindowHost() override { restore_display(); }

  bool open_display() override {
    if (display_ != nullptr) return true;
    display_ = WindowDisplay::open(kTitle);
    // The first window is up (or refused): the start is over.
    if (watchdog_ && display_ != nullptr) watchdog_->started();
    watchdog_.reset();
    closed_ = display_ == nullptr;
    return display_ != nullptr;
  }

  void present(const Surface& surface) override {
    if (display_ != nullptr) display_->show(surface);
  }

  HostKey next_key() override {
    for (;;) {
      take_events();
      if (!keys_.empty()) {
        const HostKey key = keys_.front();
        keys_.pop_front();
        return key;
      }
      if (closed_ || display_ == nullptr) throw RunEnd::display_closed();
      display_->draw_if_needed();
      bell_.close_when_done();
      // Blocks in the event wait: no polling while nothing happens. The only time limit is the
      // end of a bell tone, after which its audio device is closed.
      SDL_Event event;
      const int bell_left = bell_.milliseconds_left();
      const int got = bell_left >= 0 ? sdl().WaitEventTimeout(&event, bell_left)
                                     : sdl().WaitEvent(&event);
      if (got != 0) {
        handle(event);
      } else if (bell_left < 0) {
        // The event wait itself failed; nothing more can arrive.
        close_window();
      }
    }
  }

  bool key_waiting() override {
    take_events();
    // A closed window counts as a key, so that the caller's next key wait ends the run.
    return !keys_.empty() || closed_;
  }

  void discard_keys() override {
    take_events();
    keys_.clear();
  }

  void bell() override { bell_.ring(); }

  void restore_display() override {
    if (display_ != nullptr) sdl().StopTextInput();
    display_.reset();
    bell_.close();
  }

 private:
  // Moves every event SDL has into the key queue, then ends the burst so that a key-down whose
  // text did not come is delivered.
  void take_events() {
    SDL_Event event;
    while (sdl().PollEvent(&event) != 0) handle(event);
    decoder_.flush(decoded_);
    move_decoded();
  }

  void handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        close_window();
        break;
      case SDL_WINDOWEVENT:
        window_event(event.window);
        break;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        if (display_ != nullptr) display_->textures_lost();
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
      case SDL_TEXTINPUT:
        if (!closed_) decoder_.feed(event, decoded_);
        move_decoded();
        break;
      default:
        break;
    }
  }

  void window_event(const SDL_WindowEvent& event) {
    switch (event.event) {
      case SDL_WINDOWEVENT_CLOSE:
        close_window();
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        decoder_.focus_lost(decoded_);
        move_decoded();
        break;
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_RESIZED:
      case SDL_WINDOWEVENT_SIZE_CHANGED:
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_MAXIMIZED:
      case SDL_WINDOWEVENT_DISPLAY_CHANGED:
        if (display_ != nullptr) display_->mark_damaged();
        break;
      default:
        break;
    }
  }

  void move_decoded() {
    keys_.insert(keys_.end(), decoded_.begin(), decoded_.end());
    decoded_.clear();
  }

  // The user closed the window: it goes at once, and keys typed before no longer count.
  void close_window() {
    closed_ = true;
    keys_.clear();
    restore_display();
  }

  std::unique_ptr<StartWatchdog> watchdog_;
  std::unique_ptr<WindowDisplay> display_;
  WindowBell bell_;
  WindowKeyDecoder decoder_;
  std::vector<HostKey> decoded_;
  std::deque<HostKey> keys_;
  bool closed_ = false;
};

}  // namespace

WindowAttempt make_window_host() {
  const char* x11 = named("DISPLAY");
  const char* wayland = named("WAYLAND_DISPLAY");
  if (x11 == nullptr && wayland == nullptr) return {};
  // An earlier start of this process gave the window up (it hung or crashed in SDL).
  if (std::optional<std::string> refused = take_window_refusal()) return {nullptr, *refused};
  const Clock::time_point start = Clock::now();

  // Only the desktops that answer are offered to SDL, one at a time, so that it can neither
  // wait on a dead one nor fall back to a driver without a visible window (offscreen, dummy).
  std::vector<const char*> drivers;
  std::string why_not;
  const auto note = [&](std::string text) {
    if (!why_not.empty()) why_not += "; ";
    why_not += text;
  };
  if (x11 != nullptr) {
    const DesktopAnswer answer = probe_x11(x11, kDesktopPatience);
    if (answer.answers) {
      drivers.push_back("x11");
    } else {
      note(std::string("no X display at DISPLAY=") + x11 + " (" + answer.why_not + ")");
    }
  }
  if (wayland != nullptr) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        start + kDesktopPatience - Clock::now());
    const DesktopAnswer answer =
        probe_wayland(wayland, std::getenv("XDG_RUNTIME_DIR"), std::max(left, kLeastForSecondCheck));
    if (answer.answers) {
      drivers.push_back("wayland");
    } else {
      note(std::string("no Wayland display at WAYLAND_DISPLAY=") + wayland + " (" +
           answer.why_not + ")");
    }
  }
  if (drivers.empty()) return {nullptr, why_not};

  std::string not_loaded;
  const SdlLibrary* library = load_sdl(not_loaded);
  if (library == nullptr) return {nullptr, "the window needs SDL2 (" + not_loaded + ")"};

  // The program's own break handling decides what Ctrl-C does; SDL must not turn signals into
  // quit events. The screen saver may run while the program waits for a key.
  library->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  library->SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  library->SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // From here SDL talks to the desktop itself: a start that hangs or crashes begins again in
  // the terminal.
  std::string offered;
  for (const char* driver : drivers) offered += std::string(offered.empty() ? "" : ", ") + driver;
  const std::string before = why_not.empty() ? "" : why_not + "; ";
  std::unique_ptr<StartWatchdog> watchdog = StartWatchdog::arm(
      std::max(start + kWindowStartPatience, Clock::now() + kLeastForSdl),
      before + "the window did not start in time (SDL with " + offered + ")",
      before + "the window crashed as it started (SDL with " + offered + ")");
  for (const char* driver : drivers) {
    // Above SDL_VIDEODRIVER in the environment too: no other driver may be tried.
    library->SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver, SDL_HINT_OVERRIDE);
    if (library->InitSubSystem(SDL_INIT_VIDEO) == 0) {
      const char* current = library->GetCurrentVideoDriver();
      if (current != nullptr && std::strcmp(current, driver) == 0) {
        return {std::make_unique<WindowHost>(std::move(watchdog)), {}};
      }
      library->QuitSubSystem(SDL_INIT_VIDEO);
      note(std::string("SDL started ") + (current != nullptr ? current : "no driver") +
           " in place of " + driver);
    } else {
      note(std::string("SDL could not start ") + driver + " (" + library->GetError() + ")");
    }
  }
  library->Quit();
  return {nullptr, why_not};
}

}  // namespace tankora
