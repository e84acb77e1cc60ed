#pragma once

#include <microhttpd.h>
#include <qrencode.h>

#include <string>

namespace tankora {

// Every function of the HTTP library (libmicrohttpd) and the QR code library (libqrencode) that
// `tankora --serve` calls, resolved at run time: the program is not linked with them, so that a
// run on a display never loads them and the many libraries they pull in (the HTTP library's TLS
// stack among them), and starts as fast as before. Only --serve loads them.
#define TANKORA_HTTP_FUNCTIONS(X) \
  X(MHD_start_daemon)             \
  X(MHD_stop_daemon)              \
  X(MHD_run)                      \
  X(MHD_get_timeout)              \
  X(MHD_add_connection)           \
  X(MHD_get_daemon_info)          \
  X(MHD_get_connection_info)      \
  X(MHD_lookup_connection_value)  \
  X(MHD_create_response_from_buffer) \
  X(MHD_create_response_from_fd)  \
  X(MHD_add_response_header)      \
  X(MHD_queue_response)           \
  X(MHD_destroy_response)
#define TANKORA_QR_FUNCTIONS(X) \
  X(QRcode_encodeString)        \
  X(QRcode_free)

struct HttpLibrary {
#define TANKORA_SERVE_POINTER(name) decltype(&::name) name = nullptr;
  TANKORA_HTTP_FUNCTIONS(TANKORA_SERVE_POINTER)
};
struct QrLibrary {
  TANKORA_QR_FUNCTIONS(TANKORA_SERVE_POINTER)
#undef TANKORA_SERVE_POINTER
};

// The file names the libraries are loaded by (their sonames, as their runtime packages install
// them).
inline constexpr const char* kHttpLibraryName = "libmicrohttpd.so.12";
inline constexpr const char* kQrLibraryName = "libqrencode.so.4";

// Each loads its library once per process and resolves its table: the table, or nothing with
// the reason in why_not (the same answer on every later call). The libraries stay loaded.
const HttpLibrary* load_http_library(std::string& why_not);
const QrLibrary* load_qr_library(std::string& why_not);

}  // namespace tankora
