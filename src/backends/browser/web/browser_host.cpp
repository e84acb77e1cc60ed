/*
 * Paints the surface on the page and serves the program's keys from the shared queue.
 */
#include "backends/browser/web/browser_host.h"

#include "backends/browser/web/key_channel.h"
#include "backends/browser/web/page_calls.h"
#include "screen/surface.h"

namespace tankora {

bool BrowserHost::open_display() {
  painted_ = false;
  return true;
}

void BrowserHost::present(const Surface& surface) {
  if (painted_ && surface.version() == painted_version_) return;
  page::paint(surface.bytes().data());
  painted_ = true;
  painted_version_ = surface.version();
}

HostKey BrowserHost::next_key() {
  // The page also ends this wait for finished storage work, so waking does not prove a key came
  // and the queue is checked again.
  for (;;) {
    if (auto key = keys_.take()) return *key;
    page::wait_for_key();
  }
}

bool BrowserHost::key_waiting() { return !keys_.empty(); }

void BrowserHost::discard_keys() { keys_.clear(); }

void BrowserHost::bell() { page::bell(); }

}  // namespace tankora
