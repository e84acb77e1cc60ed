#pragma once

#include <cstdint>

#include "platform/process.h"

namespace tankora {

// What a standard stream is, as far as redirection goes.
enum class StreamKind : std::uint8_t {
  kClosed,       // no open file behind the number
  kTheTerminal,  // the process's controlling terminal, the one the terminal display uses
  kFileOrPipe,   // a regular file or a pipe: "< trip.txt", "| tee"
  kOther,        // /dev/null, another terminal or device, a socket
};

// Looks at the file behind a descriptor.
StreamKind stream_kind(int fd);

// Whether a stream of that kind counts as redirected under the display's rule.
bool counts_as_redirected(StreamKind kind, RedirectionRule rule);

}  // namespace tankora
