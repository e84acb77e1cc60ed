#pragma once

#include <ostream>

#include "platform/host_key.h"

namespace tankora {

// How a failed expectation shows a key: its code or named key, then the modifiers held.
inline void PrintTo(const HostKey& key, std::ostream* os) {
  if (key.is_character) {
    *os << "character " << int(key.code);
  } else {
    *os << "named " << int(key.named);
  }
  if (key.shift) *os << " +shift";
  if (key.ctrl) *os << " +ctrl";
  if (key.alt) *os << " +alt";
}

}  // namespace tankora
