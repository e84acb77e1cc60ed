/*
 * Loads the HTTP and QR code libraries at run time and hands out tables of their functions. Each
 * library is opened on the first request for it, its functions are looked up by name, and the
 * outcome, good or bad, is kept for the rest of the process. A table is given out only when
 * complete, so callers need to check just the returned pointer.
 */
#include "backends/serve/serve_libraries.h"

#include <dlfcn.h>

#include <optional>

namespace tankora {
namespace {

// Holds either a full table or the reason there is none.
template <typename Table>
struct Loaded {
  std::optional<Table> table;
  std::string why_not;
};

void* open_library(const char* file, std::string& why_not) {
  void* library = ::dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    const char* error = ::dlerror();
    why_not = error != nullptr ? error : file;
  }
  return library;
}

// Expands inside a loader and uses its locals file, library, table, complete and loaded. After the
// first missing function the remaining lookups are skipped, so why_not names that one.
#define TANKORA_SERVE_RESOLVE(name)                                              \
  if (complete) {                                                                \
    table.name = reinterpret_cast<decltype(&::name)>(::dlsym(library, #name));   \
    if (table.name == nullptr) {                                                 \
      complete = false;                                                          \
      loaded.why_not = std::string(file) + " has no " #name;                     \
    }                                                                            \
  }

Loaded<HttpLibrary> load_http() {
  Loaded<HttpLibrary> loaded;
  const char* file = kHttpLibraryName;
  void* library = open_library(file, loaded.why_not);
  if (!library) return loaded;
  HttpLibrary table;
  bool complete = true;
  TANKORA_HTTP_FUNCTIONS(TANKORA_SERVE_RESOLVE)
  if (complete) loaded.table = table;
  return loaded;
}

Loaded<QrLibrary> load_qr() {
  Loaded<QrLibrary> loaded;
  const char* file = kQrLibraryName;
  void* library = open_library(file, loaded.why_not);
  if (!library) return loaded;
  QrLibrary table;
  bool complete = true;
  TANKORA_QR_FUNCTIONS(TANKORA_SERVE_RESOLVE)
  if (complete) loaded.table = table;
  return loaded;
}

#undef TANKORA_SERVE_RESOLVE

// Returns a pointer into loaded, which must therefore outlive its users; the static objects below
// do. On success why_not is left untouched.
template <typename Table>
const Table* answer(const Loaded<Table>& loaded, std::string& why_not) {
  if (!loaded.table) {
    why_not = loaded.why_not;
    return nullptr;
  }
  return &*loaded.table;
}

}  // namespace

const HttpLibrary* load_http_library(std::string& why_not) {
  // Initialised once, even with several threads calling. A failure is remembered as well, so later
  // calls repeat the reason without trying again.
  static const Loaded<HttpLibrary> loaded = load_http();
  return answer(loaded, why_not);
}

const QrLibrary* load_qr_library(std::string& why_not) {
  static const Loaded<QrLibrary> loaded = load_qr();
  return answer(loaded, why_not);
}

}  // namespace tankora
