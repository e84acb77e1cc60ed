#pragma once

#include <SDL.h>

#include <optional>
#include <string>

namespace tankora {

// Every SDL function the window uses, resolved at run time from SDL's shared library, so that a
// run in the terminal never loads SDL or the many libraries it pulls in, and the program starts
// without SDL installed at all. The backend calls SDL only through this table: a direct call
// would not even link, for the program is not linked with SDL.
#define TANKORA_SDL_FUNCTIONS(X) \
  X(GetError)                    \
  X(SetHint)                     \
  X(SetHintWithPriority)         \
  X(InitSubSystem)               \
  X(QuitSubSystem)               \
  X(Quit)                        \
  X(GetCurrentVideoDriver)       \
  X(GetTicks)                    \
  X(PollEvent)                   \
  X(WaitEvent)                   \
  X(WaitEventTimeout)            \
  X(StartTextInput)              \
  X(StopTextInput)               \
  X(CreateWindow)                \
  X(DestroyWindow)               \
  X(ShowWindow)                  \
  X(GetWindowID)                 \
  X(GetWindowSize)               \
  X(SetWindowSize)               \
  X(SetWindowMinimumSize)        \
  X(SetWindowPosition)           \
  X(GetWindowDisplayIndex)       \
  X(GetDisplayUsableBounds)      \
  X(CreateRenderer)              \
  X(DestroyRenderer)             \
  X(GetRendererOutputSize)       \
  X(SetRenderDrawColor)          \
  X(RenderClear)                 \
  X(RenderCopy)                  \
  X(RenderPresent)               \
  X(CreateTexture)               \
  X(DestroyTexture)              \
  X(SetTextureScaleMode)         \
  X(LockTexture)                 \
  X(UnlockTexture)               \
  X(OpenAudioDevice)             \
  X(CloseAudioDevice)            \
  X(PauseAudioDevice)            \
  X(QueueAudio)                  \
  X(GetQueuedAudioSize)

struct SdlLibrary {
#define TANKORA_SDL_POINTER(name) decltype(&::SDL_##name) name = nullptr;
  TANKORA_SDL_FUNCTIONS(TANKORA_SDL_POINTER)
#undef TANKORA_SDL_POINTER
};

// The file name the library is loaded by (its soname, as the runtime package installs it).
inline constexpr const char* kSdlLibraryName = "libSDL2-2.0.so.0";

// Loads a library as SDL and resolves the table, every call anew: the table, or nothing with the
// reason in why_not. For load_sdl, and for tests with other libraries.
std::optional<SdlLibrary> load_sdl_table(const char* file, std::string& why_not);

// Loads SDL once per process and resolves every function of the table. Nothing, with the reason
// in why_not, when the library is missing or lacks one of them; the answer is the same on every
// later call. The library stays loaded until the process ends: SDL leaves threads and X
// connections behind that must not outlive its code.
const SdlLibrary* load_sdl(std::string& why_not);

// The table after a successful load_sdl.
const SdlLibrary& sdl();

}  // namespace tankora
