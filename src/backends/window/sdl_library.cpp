#include "backends/window/sdl_library.h"

#include <dlfcn.h>

#include <stdexcept>

namespace tankora {
namespace {

struct Loaded {
  SdlLibrary table;
  bool ok = false;
  std::string why_not;
};

Loaded load() {
  Loaded loaded;
  void* library = ::dlopen(kSdlLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* error = ::dlerror();
    loaded.why_not = error != nullptr ? error : kSdlLibraryName;
    return loaded;
  }
  bool complete = true;
#define TANKORA_SDL_RESOLVE(name)                                                  \
  if (complete) {                                                                  \
    loaded.table.name =                                                            \
        reinterpret_cast<decltype(&::SDL_##name)>(::dlsym(library, "SDL_" #name)); \
    if (loaded.table.name == nullptr) {                                            \
      complete = false;                                                            \
      loaded.why_not = std::string(kSdlLibraryName) + " has no SDL_" #name;        \
    }                                                                              \
  }
  TANKORA_SDL_FUNCTIONS(TANKORA_SDL_RESOLVE)
#undef TANKORA_SDL_RESOLVE
  loaded.ok = complete;
  return loaded;
}

const Loaded& loaded_once() {
  static const Loaded loaded = load();
  return loaded;
}

}  // namespace

const SdlLibrary* load_sdl(std::string& why_not) {
  const Loaded& loaded = loaded_once();
  if (!loaded.ok) {
    why_not = loaded.why_not;
    return nullptr;
  }
  return &loaded.table;
}

const SdlLibrary& sdl() {
  const Loaded& loaded = loaded_once();
  if (!loaded.ok) throw std::logic_error("SDL used before it was loaded");
  return loaded.table;
}

}  // namespace tankora
