/*
 * Opens a shared library with dlopen and fills a table of function pointers from it, all or
 * nothing. One result for the process, success or failure, sits in a function-local static that
 * load_sdl and sdl both read, so whichever runs first does the loading.
 */
#include "backends/window/sdl_library.h"

#include <dlfcn.h>

#include <stdexcept>

namespace tankora {
namespace {

struct Loaded {
  std::optional<SdlLibrary> table;
  std::string why_not;
};

Loaded load() {
  Loaded loaded;
  loaded.table = load_sdl_table(kSdlLibraryName, loaded.why_not);
  return loaded;
}

const Loaded& loaded_once() {
  static const Loaded loaded = load();
  return loaded;
}

}  // namespace

std::optional<SdlLibrary> load_sdl_table(const char* file, std::string& why_not) {
  void* library = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    // dlerror may return null, and a std::string must not be assigned a null pointer, so the file
    // name stands in.
    const char* error = ::dlerror();
    why_not = error != nullptr ? error : file;
    return std::nullopt;
  }
  SdlLibrary table;
  bool complete = true;
// Once a name is missing the later expansions do nothing, so why_not names the first gap.
// GetError, for example, looks up "SDL_GetError" and takes its pointer type from the SDL header.
#define TANKORA_SDL_RESOLVE(name)                                                   \
  if (complete) {                                                                   \
    table.name = reinterpret_cast<decltype(&::SDL_##name)>(::dlsym(library, "SDL_" #name)); \
    if (table.name == nullptr) {                                                    \
      complete = false;                                                             \
      why_not = std::string(file) + " has no SDL_" #name;                           \
    }                                                                               \
  }
  TANKORA_SDL_FUNCTIONS(TANKORA_SDL_RESOLVE)
#undef TANKORA_SDL_RESOLVE
  if (!complete) {
    ::dlclose(library);
    return std::nullopt;
  }
  return table;
}

const SdlLibrary* load_sdl(std::string& why_not) {
  const Loaded& loaded = loaded_once();
  if (!loaded.table) {
    why_not = loaded.why_not;
    return nullptr;
  }
  return &*loaded.table;
}

const SdlLibrary& sdl() {
  const Loaded& loaded = loaded_once();
  if (!loaded.table) throw std::logic_error("SDL used before it was loaded");
  return *loaded.table;
}

}  // namespace tankora
