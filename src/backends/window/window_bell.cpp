#include "backends/window/window_bell.h"

#include <fcntl.h>
#include <unistd.h>

#include <vector>

#include "backends/window/bell_tone.h"
#include "backends/window/sdl_library.h"

namespace tankora {
namespace {

// Bells rung faster than they can play queue up, but never for longer than this.
constexpr std::uint32_t kLongestQueueMilliseconds = 1000;
// Room for the device's own buffering before the tone has really been heard.
constexpr std::uint32_t kDrainMilliseconds = 100;

// Sound libraries report a missing sound card on standard error, line after line. A missing
// device only means a silent bell here, so standard error is set aside while the device opens.
class StderrSetAside {
 public:
  StderrSetAside() : saved_(dup(2)) {
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, 2);
    if (null >= 0) ::close(null);
  }
  ~StderrSetAside() {
    if (saved_ < 0) return;
    dup2(saved_, 2);
    ::close(saved_);
  }
  StderrSetAside(const StderrSetAside&) = delete;
  StderrSetAside& operator=(const StderrSetAside&) = delete;

 private:
  int saved_;
};

}  // namespace

bool WindowBell::open() {
  if (device_ != 0) return true;
  if (audio_unavailable_) return false;
  StderrSetAside quiet;
  if (sdl().InitSubSystem(SDL_INIT_AUDIO) != 0) {
    audio_unavailable_ = true;
    return false;
  }
  SDL_AudioSpec wanted{};
  wanted.freq = 48000;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = 1024;
  SDL_AudioSpec obtained{};
  device_ = sdl().OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0 || obtained.freq <= 0) {
    if (device_ != 0) sdl().CloseAudioDevice(device_);
    device_ = 0;
    sdl().QuitSubSystem(SDL_INIT_AUDIO);
    audio_unavailable_ = true;
    return false;
  }
  sample_rate_ = obtained.freq;
  return true;
}

void WindowBell::ring() {
  if (!open()) return;
  const std::uint32_t now = sdl().GetTicks();
  const auto queued_ms = static_cast<std::uint32_t>(
      static_cast<std::uint64_t>(sdl().GetQueuedAudioSize(device_)) * 1000 /
      (static_cast<std::uint64_t>(sample_rate_) * sizeof(std::int16_t)));
  if (queued_ms > kLongestQueueMilliseconds) return;
  const std::vector<std::int16_t> tone = make_bell_tone(sample_rate_);
  if (sdl().QueueAudio(device_, tone.data(),
                     static_cast<Uint32>(tone.size() * sizeof(std::int16_t))) != 0) {
    return;
  }
  sdl().PauseAudioDevice(device_, 0);
  done_at_ = now + queued_ms + static_cast<std::uint32_t>(kBellMilliseconds) + kDrainMilliseconds;
}

int WindowBell::milliseconds_left() const {
  if (device_ == 0) return -1;
  const auto left = static_cast<std::int32_t>(done_at_ - sdl().GetTicks());
  return left > 0 ? left : 0;
}

void WindowBell::close_when_done() {
  if (device_ != 0 && milliseconds_left() == 0) close();
}

void WindowBell::close() {
  if (device_ == 0) return;
  sdl().CloseAudioDevice(device_);
  device_ = 0;
  sdl().QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace tankora
