#pragma once

#include <SDL.h>

#include <cstdint>

namespace tankora {

// The console bell through SDL audio. The audio device is opened for a tone and closed once it
// has played, so that no audio thread runs while the program waits for a key. Without an audio
// device the bell is silent; that is never an error.
class WindowBell {
 public:
  WindowBell() = default;
  WindowBell(const WindowBell&) = delete;
  WindowBell& operator=(const WindowBell&) = delete;
  ~WindowBell();

  void ring();
  // Milliseconds until the tone has played and the device can be closed; -1 with no tone.
  int milliseconds_left() const;
  // Closes the device when the tone has played.
  void close_when_done();
  void close();

 private:
  bool open();

  bool audio_unavailable_ = false;
  bool subsystem_started_ = false;
  SDL_AudioDeviceID device_ = 0;
  int sample_rate_ = 0;
  std::uint32_t done_at_ = 0;  // SDL ticks
};

}  // namespace tankora
