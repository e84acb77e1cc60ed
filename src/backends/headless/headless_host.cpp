/*
 * Plays a scripted run in memory and records what the program does. Keys in keys_ can be read at
 * once; those in later_keys_ move over one at a time, when a key wait finds keys_ empty, so
 * key_waiting and discard_keys don't see them before.
 */
#include "backends/headless/headless_host.h"

#include "core/run_end.h"

namespace tankora {

HeadlessHost& HeadlessHost::type(std::string_view text) {
  for (char c : text) keys_.push_back(HostKey::character(static_cast<std::uint8_t>(c)));
  return *this;
}

HeadlessHost& HeadlessHost::press(HostKey key) {
  keys_.push_back(key);
  return *this;
}

HeadlessHost& HeadlessHost::press(NamedKey key, Modifiers held) {
  return press(HostKey::key(key, held));
}

HeadlessHost& HeadlessHost::press_later(HostKey key) {
  later_keys_.push_back(key);
  return *this;
}

void HeadlessHost::set_stdin(std::string_view bytes) {
  stdin_ = std::string(bytes);
  stdin_pos_ = 0;
}

bool HeadlessHost::open_display() {
  if (!display_available_) return false;
  display_open_ = true;
  display_restored_ = false;
  return true;
}

void HeadlessHost::present(const Surface& surface) {
  ++presents_;
  // Only the address is kept: the surface must still exist when next_key copies it, and the copy
  // shows what was drawn since.
  last_presented_ = &surface;
}

HostKey HeadlessHost::next_key() {
  if (keys_.empty()) {
    if (later_keys_.empty()) {
      if (last_presented_ != nullptr) final_screen_ = *last_presented_;
      throw KeysRanOut();
    }
    // The user types the next key only now, while the program waits.
    keys_.push_back(later_keys_.front());
    later_keys_.pop_front();
  }
  HostKey key = keys_.front();
  keys_.pop_front();
  ++keys_served_;
  return key;
}

bool HeadlessHost::key_waiting() { return !keys_.empty(); }

void HeadlessHost::discard_keys() {
  keys_discarded_ += static_cast<int>(keys_.size());
  keys_.clear();
}

std::optional<std::uint8_t> HeadlessHost::read_stdin_byte() {
  // Input that was never set and input read to its end both give nothing; stdin_redirected tells
  // them apart.
  if (!stdin_ || stdin_pos_ >= stdin_->size()) return std::nullopt;
  return static_cast<std::uint8_t>((*stdin_)[stdin_pos_++]);
}

void HeadlessHost::restore_display() {
  // Only an open display counts as restored, and a second call leaves the flag set.
  if (display_open_) display_restored_ = true;
  display_open_ = false;
}

}  // namespace tankora
