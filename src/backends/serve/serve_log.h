#pragma once

#include <string_view>

namespace tankora {

// `tankora --serve[=ADDRESS:PORT]`: serves the page and the working directory's mileage.dat
// until SIGINT (Ctrl-C), SIGTERM or SIGHUP, after printing the address with its token (and,
// on a terminal, its QR code). Returns the exit status: 0 once stopped, 2 for an address that
// is not one, 1 when the server cannot start; the reason goes to standard error.
int serve_log(std::string_view address_text);

}  // namespace tankora
