#pragma once

#include <SDL.h>

#include <cstdint>

namespace tankora {

// The console bell through SDL audio. The audio subsystem and device are started for a tone and
// shut down once it has played, so that no audio thread runs while the program waits for a key.
// Without an audio device the bell is silent, for the rest of the run; that is never an error.
class WindowBell {
 public:
  WindowBell() = default;
  WindowBell(const WindowBell&) = delete;
  WindowBell& operator=(const WindowBell&) = delete;
  ~WindowBell() { close(); }

  void ring();
  // Milliseconds until the tone has played and the device can be closed; -1 with no tone.
  int milliseconds_left() const;
  // Closes the device when the tone has played.
  void close_when_done();
  void close();

 private:
  bool open();

  bool audio_unavailable_ = false;
  SDL_AudioDeviceID device_ = 0;
  int sample_rate_ = 0;
  std::uint32_t done_at_ = 0;  // SDL ticks
};

}  // namespace tankora
