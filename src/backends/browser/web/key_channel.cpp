/*
 * Hands queued keys out oldest first, from a single queue that every run shares.
 */
#include "backends/browser/web/key_channel.h"

namespace tankora {

KeyChannel& KeyChannel::of_page() {
  static KeyChannel channel;
  return channel;
}

std::optional<HostKey> KeyChannel::take() {
  if (keys_.empty()) return std::nullopt;
  const HostKey key = keys_.front();
  keys_.pop_front();
  return key;
}

}  // namespace tankora
