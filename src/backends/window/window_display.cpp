/*
 * Keeps a copy of the surface with one bit per pixel, expands it into a 32-bit streaming texture
 * and has the renderer stretch that into the letterbox rectangle. Two flags drive the work:
 * texture_stale_ asks for a new upload, damaged_ only for a new draw, and draw_if_needed acts on
 * either. The SDL table must be loaded before a window is opened, because sdl() throws otherwise.
 */
#include "backends/window/window_display.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "backends/window/window_scale.h"

namespace tankora {
namespace {

// Both values are packed as ARGB8888, the format make_texture asks for; the top byte is an opaque
// alpha.
constexpr std::uint32_t kLit = 0xFFFFFFFFu;   // white, the foreground
constexpr std::uint32_t kDark = 0xFF000000u;  // black

// Room kept free for the window frame and title bar when the opening size is chosen.
constexpr int kFrameWidth = 16;
constexpr int kFrameHeight = 48;

}  // namespace

std::unique_ptr<WindowDisplay> WindowDisplay::open(const char* title) {
  // Owned from the start, so that each early return below lets the destructor release whatever has
  // been made so far.
  std::unique_ptr<WindowDisplay> display(new WindowDisplay());
  // Hidden until its size is known, so that it never shows at the wrong size.
  display->window_ = sdl().CreateWindow(
      title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kDefaultScale.x * Surface::kWidth,
      kDefaultScale.y * Surface::kHeight,
      SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (display->window_ == nullptr) return nullptr;
  display->renderer_ = sdl().CreateRenderer(display->window_, -1, SDL_RENDERER_PRESENTVSYNC);
  if (display->renderer_ == nullptr) {
    display->renderer_ = sdl().CreateRenderer(display->window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (display->renderer_ == nullptr || !display->make_texture()) return nullptr;

  // The factors count device pixels: on a HiDPI screen one window unit holds several.
  int window_w = 0, window_h = 0, device_w = 0, device_h = 0;
  sdl().GetWindowSize(display->window_, &window_w, &window_h);
  sdl().GetRendererOutputSize(display->renderer_, &device_w, &device_h);
  // A window 1280 units wide with 2560 device pixels gives 2.0. A size of zero gives 1.0, which
  // also keeps the divisions below valid.
  const double ratio_x = window_w > 0 && device_w > 0 ? double(device_w) / window_w : 1.0;
  const double ratio_y = window_h > 0 && device_h > 0 ? double(device_h) / window_h : 1.0;

  // If the bounds query leaves this rectangle untouched, taking the frame allowance off again
  // yields the default scale's size in window units.
  SDL_Rect usable{0, 0, kDefaultScale.x * Surface::kWidth + kFrameWidth,
                  kDefaultScale.y * Surface::kHeight + kFrameHeight};
  // A negative index reports an error; the first display is used then.
  const int screen = std::max(0, sdl().GetWindowDisplayIndex(display->window_));
  sdl().GetDisplayUsableBounds(screen, &usable);
  const ScalePair scale =
      opening_scale(static_cast<int>((usable.w - kFrameWidth) * ratio_x),
                    static_cast<int>((usable.h - kFrameHeight) * ratio_y));
  // Converts device pixels back to window units, rounding up so that the chosen factor still fits:
  // 640 pixels at factor 2 and ratio 1.5 come to 853.33, hence 854 units.
  sdl().SetWindowSize(display->window_,
                    static_cast<int>(std::ceil(scale.x * Surface::kWidth / ratio_x)),
                    static_cast<int>(std::ceil(scale.y * Surface::kHeight / ratio_y)));
  sdl().SetWindowMinimumSize(display->window_,
                           static_cast<int>(std::ceil(Surface::kWidth / ratio_x)),
                           static_cast<int>(std::ceil(Surface::kHeight / ratio_y)));
  sdl().SetWindowPosition(display->window_, SDL_WINDOWPOS_CENTERED_DISPLAY(screen),
                        SDL_WINDOWPOS_CENTERED_DISPLAY(screen));
  sdl().ShowWindow(display->window_);
  sdl().StartTextInput();
  display->draw();
  return display;
}

WindowDisplay::~WindowDisplay() {
  // The order matters: the texture belongs to the renderer, and the renderer to the window.
  if (texture_ != nullptr) sdl().DestroyTexture(texture_);
  if (renderer_ != nullptr) sdl().DestroyRenderer(renderer_);
  if (window_ != nullptr) sdl().DestroyWindow(window_);
}

bool WindowDisplay::make_texture() {
  if (texture_ != nullptr) sdl().DestroyTexture(texture_);
  texture_ = sdl().CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               Surface::kWidth, Surface::kHeight);
  if (texture_ == nullptr) return false;
  // Whole factors and no smoothing: every bitmap pixel stays a sharp block.
  sdl().SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  // The new texture holds no picture yet; this makes the next draw fill it from bits_.
  texture_stale_ = true;
  return true;
}

void WindowDisplay::textures_lost() {
  make_texture();
  damaged_ = true;
}

void WindowDisplay::show(const Surface& surface) {
  // The same surface at the same version skips the byte comparison. A new version with equal bytes
  // causes no upload.
  if (&surface != shown_surface_ || surface.version() != shown_version_) {
    const auto bytes = surface.bytes();
    if (!std::equal(bytes.begin(), bytes.end(), bits_.begin())) {
      std::copy(bytes.begin(), bytes.end(), bits_.begin());
      texture_stale_ = true;
    }
    shown_surface_ = &surface;
    shown_version_ = surface.version();
  }
  draw_if_needed();
}

void WindowDisplay::draw_if_needed() {
  if (texture_stale_ || damaged_) draw();
}

void WindowDisplay::upload() {
  if (texture_ == nullptr) return;
  void* pixels = nullptr;
  int pitch = 0;
  // On failure texture_stale_ stays set, so the next draw tries the upload again.
  if (sdl().LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
  for (int y = 0; y < Surface::kHeight; ++y) {
    // The pitch is in bytes and may exceed the width times four, so rows are found by byte offset.
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) +
                                                 static_cast<std::ptrdiff_t>(y) * pitch);
    const std::uint8_t* source = &bits_[static_cast<std::size_t>(y) * Surface::kRowBytes];
    for (int b = 0; b < Surface::kRowBytes; ++b) {
      const std::uint8_t byte = source[b];
      // The highest bit is the leftmost pixel: 0x81 lights the first and last of its eight.
      for (int bit = 0; bit < 8; ++bit) row[b * 8 + bit] = (byte & (0x80u >> bit)) ? kLit : kDark;
    }
  }
  sdl().UnlockTexture(texture_);
  texture_stale_ = false;
}

void WindowDisplay::draw() {
  if (texture_stale_) upload();
  int width = 0, height = 0;
  sdl().GetRendererOutputSize(renderer_, &width, &height);
  const Letterbox box = letterbox(width, height);
  sdl().SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  // Clears the whole output, which paints the border and discards whatever the last present left
  // in the back buffer.
  sdl().RenderClear(renderer_);
  const SDL_Rect target{box.left, box.top, box.width, box.height};
  sdl().RenderCopy(renderer_, texture_, nullptr, &target);
  sdl().RenderPresent(renderer_);
  damaged_ = false;
}

}  // namespace tankora
