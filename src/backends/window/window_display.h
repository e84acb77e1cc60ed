#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <memory>

#include "backends/window/sdl_library.h"
#include "screen/surface.h"

namespace tankora {

// The window that shows the surface: the 640 x 200 bitmap enlarged by whole factors, without
// smoothing, centred on a black border. It keeps a copy of the last picture so that it can draw
// again on its own (expose, resize, a lost texture) while the program waits for a key.
class WindowDisplay {
 public:
  // Opens the window, or gives nullptr when SDL cannot make one.
  static std::unique_ptr<WindowDisplay> open(const char* title);
  WindowDisplay(const WindowDisplay&) = delete;
  WindowDisplay& operator=(const WindowDisplay&) = delete;
  ~WindowDisplay();

  // Takes the surface's picture when it changed, then draws when anything changed.
  void show(const Surface& surface);
  // The window needs drawing again (exposed, resized, moved to another screen).
  void mark_damaged() { damaged_ = true; }
  // The renderer lost its textures: they are made again and the picture put back.
  void textures_lost();
  // Draws when something is pending.
  void draw_if_needed();

  std::uint32_t window_id() const { return sdl().GetWindowID(window_); }

 private:
  WindowDisplay() = default;
  bool make_texture();
  void upload();
  void draw();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::array<std::uint8_t, Surface::kByteCount> bits_{};
  const Surface* shown_surface_ = nullptr;
  std::uint64_t shown_version_ = 0;
  bool texture_stale_ = true;
  bool damaged_ = true;
};

}  // namespace tankora
