#pragma once

#include <deque>
#include <optional>

#include "backends/browser/browser_keys.h"
#include "platform/host.h"
#include "platform/host_key.h"

namespace tankora {

// The keys of the page, from its key events to the program's key waits. One per page: it lives
// across runs, so that keys typed while a run starts are not lost, and Run again starts with
// an empty queue (the page clears it).
class KeyChannel {
 public:
  static KeyChannel& of_page();

  BrowserKeyDecoder& decoder() { return decoder_; }
  void push(const HostKey& key) { keys_.push_back(key); }
  bool empty() const { return keys_.empty(); }
  void clear() { keys_.clear(); }
  std::optional<HostKey> take();
  // What the program's key waits are for now; the page's key events keep from the browser only
  // what such a wait takes.
  KeyUse use() const { return use_; }
  void set_use(KeyUse use) { use_ = use; }

 private:
  BrowserKeyDecoder decoder_;
  std::deque<HostKey> keys_;
  KeyUse use_ = KeyUse::kKeyWait;
};

}  // namespace tankora
