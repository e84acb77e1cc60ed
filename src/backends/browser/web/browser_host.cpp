/*
 * Hands the page the surface's pixels, text and cursor mark, and takes its keys from the channel.
 * A paint carries the use and the entry count as keys_for last left them; a change of those alone
 * paints nothing.
 */
#include "backends/browser/web/browser_host.h"

#include <string>

#include "backends/browser/screen_text.h"
#include "backends/browser/web/key_channel.h"
#include "backends/browser/web/page_calls.h"
#include "backends/browser/web/page_numbers.h"
#include "screen/surface.h"

namespace tankora {

// The page reads what the key waits are for by these numbers.
static_assert(static_cast<int>(KeyUse::kKeyWait) == page_numbers::kUseKeyWait);
static_assert(static_cast<int>(KeyUse::kNumberEntry) == page_numbers::kUseNumberEntry);
static_assert(static_cast<int>(KeyUse::kAnyKey) == page_numbers::kUseAnyKey);

bool BrowserHost::open_display() {
  // Without this, a surface whose version equals the last one painted would be skipped on the
  // newly opened display.
  painted_ = false;
  return true;
}

void BrowserHost::present(const Surface& surface) {
  if (painted_ && surface.version() == painted_version_) return;
  const ScreenText text = screen_text(surface);
  std::string joined;
  for (const std::string& row : text) joined += row + '\n';
  // Stays -1 outside a number entry; a mark in row 3, column 10 gives 3 * 80 + 10 = 250.
  int mark = -1;
  if (keys_.use() == KeyUse::kNumberEntry) {
    if (const auto cell = marked_cell(surface)) mark = cell->row * 80 + cell->column;
  }
  page::paint(surface.bytes().data(), joined, static_cast<int>(keys_.use()), entries_, mark);
  painted_ = true;
  painted_version_ = surface.version();
}

HostKey BrowserHost::next_key() {
  for (;;) {
    if (auto key = keys_.take()) return *key;
    // The end of the wait is no proof of a key, so the queue is tried again.
    page::wait_for_key();
  }
}

bool BrowserHost::key_waiting() { return !keys_.empty(); }

void BrowserHost::discard_keys() { keys_.clear(); }

void BrowserHost::bell() { page::bell(); }

void BrowserHost::keys_for(KeyUse use) {
  keys_.set_use(use);
  if (use == KeyUse::kNumberEntry) ++entries_;  // a line entry begins: a prompt is asked
}

}  // namespace tankora
