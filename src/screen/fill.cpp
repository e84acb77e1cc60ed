#include "screen/fill.h"

#include <algorithm>
#include <array>
#include <bit>
#include <new>
#include <vector>

#include "core/run_end.h"
#include "screen/surface.h"

namespace tankora {

namespace {

// A stretch of one row, columns left .. left + length - 1, to be followed up or down.
struct PendingRun {
  int y = 0;
  int left = 0;
  int length = 0;
  bool down = false;
};

// A growing ring buffer: first in, first out, with "Out of memory" where it cannot grow.
class PendingRuns {
 public:
  explicit PendingRuns(std::size_t limit) : limit_(limit) { grow(); }

  bool empty() const { return size_ == 0; }

  // The ring wraps by a subtraction, not a remainder: the panels' strips push and pop a
  // segment for every row, and a division for each would cost more than the row's painting.
  void push(const PendingRun& run) {
    if (size_ == slots_.size()) grow();
    std::size_t slot = head_ + size_;
    if (slot >= slots_.size()) slot -= slots_.size();
    slots_[slot] = run;
    ++size_;
  }

  PendingRun pop() {
    const PendingRun run = slots_[head_];
    if (++head_ == slots_.size()) head_ = 0;
    --size_;
    return run;
  }

 private:
  static constexpr std::size_t kFirstCapacity = 16;

  void grow() {
    if (slots_.size() >= limit_) RaiseError(ErrorCode::kOutOfMemory);
    std::size_t capacity = slots_.empty() ? kFirstCapacity : slots_.size() * 2;
    if (capacity > limit_) capacity = limit_;
    try {
      std::vector<PendingRun> bigger(capacity);
      for (std::size_t i = 0; i < size_; ++i) bigger[i] = slots_[(head_ + i) % slots_.size()];
      slots_ = std::move(bigger);
      head_ = 0;
    } catch (const std::bad_alloc&) {
      RaiseError(ErrorCode::kOutOfMemory);
    }
  }

  std::vector<PendingRun> slots_;
  std::size_t head_ = 0;
  std::size_t size_ = 0;
  std::size_t limit_;
};

// The number of set bits of a byte, from a table: without a population-count instruction in the
// target's baseline, std::popcount becomes a library call for every byte painted.
constexpr std::array<std::uint8_t, 256> kSetBits = [] {
  std::array<std::uint8_t, 256> counts{};
  for (std::size_t byte = 0; byte < counts.size(); ++byte) {
    for (std::size_t bits = byte; bits != 0; bits &= bits - 1) ++counts[byte];
  }
  return counts;
}();

// Masks of the pixels from x to the end of its byte, and from the start of its byte to x.
std::uint8_t from_bit(int x) { return static_cast<std::uint8_t>(0xFF >> (x % 8)); }
std::uint8_t to_bit(int x) { return static_cast<std::uint8_t>(0xFF << (7 - x % 8)); }

// One row of the surface under the fill, with its tile byte and the viewport's columns. Every
// search looks at whole bytes and only the first and last are masked.
class FillRow {
 public:
  FillRow(Surface& surface, int y, std::uint8_t tile_byte, int left, int right)
      : bits_(surface.row_bytes(y)), tile_(tile_byte), left_(left), right_(right) {}

  // The first column in from..last whose pixel has the wanted value, or last + 1.
  int find(int from, int last, bool wanted) const {
    if (from > last) return last + 1;
    const std::uint8_t flip = wanted ? 0x00 : 0xFF;
    int index = from / 8;
    std::uint8_t bits = static_cast<std::uint8_t>((bits_[index] ^ flip) & from_bit(from));
    const int last_index = last / 8;
    while (bits == 0) {
      if (++index > last_index) return last + 1;
      bits = static_cast<std::uint8_t>(bits_[index] ^ flip);
    }
    const int found = index * 8 + std::countl_zero(bits);
    return found <= last ? found : last + 1;
  }

  // The last column in first..from whose pixel is set, or first - 1.
  int find_set_backwards(int from, int first) const {
    if (from < first) return first - 1;
    int index = from / 8;
    std::uint8_t bits = static_cast<std::uint8_t>(bits_[index] & to_bit(from));
    const int first_index = first / 8;
    while (bits == 0) {
      if (--index < first_index) return first - 1;
      bits = bits_[index];
    }
    const int found = index * 8 + 7 - std::countr_zero(bits);
    return found >= first ? found : first - 1;
  }

  // Gives pixels first..last (all clear, as the searches guarantee) their tile bits; returns
  // how many became set. The bytes between the end bytes are whole: each becomes the tile byte
  // and gains its set bits.
  long paint(int first, int last) {
    if (first > last) return 0;
    const int first_index = first / 8;
    const int last_index = last / 8;
    if (first_index == last_index) {
      const auto added = static_cast<std::uint8_t>(tile_ & from_bit(first) & to_bit(last));
      bits_[first_index] = static_cast<std::uint8_t>(bits_[first_index] | added);
      return kSetBits[added];
    }
    const auto head = static_cast<std::uint8_t>(tile_ & from_bit(first));
    const auto tail = static_cast<std::uint8_t>(tile_ & to_bit(last));
    bits_[first_index] = static_cast<std::uint8_t>(bits_[first_index] | head);
    bits_[last_index] = static_cast<std::uint8_t>(bits_[last_index] | tail);
    std::fill(bits_ + first_index + 1, bits_ + last_index, tile_);
    return long{kSetBits[head]} + kSetBits[tail] + long{last_index - first_index - 1} * kSetBits[tile_];
  }

  // Paints from p rightwards up to the first set pixel or the viewport's right column; returns
  // the run's right end.
  int paint_rightwards(int p, long& changed) {
    const int end = find(p, right_, true) - 1;
    changed = paint(p, end);
    return end;
  }

  // Paints from p - 1 leftwards in the same way; returns the run's left end (p when empty).
  int paint_leftwards(int p, long& changed) {
    const int start = find_set_backwards(p - 1, left_) + 1;
    changed = paint(start, p - 1);
    return start;
  }

 private:
  std::uint8_t* bits_;
  std::uint8_t tile_;
  int left_;
  int right_;
};

class TileFill {
 public:
  TileFill(Surface& surface, const PixelRect& viewport, std::span<const std::uint8_t> tile,
           std::size_t queue_limit)
      : surface_(surface), viewport_(viewport), tile_(tile), pending_(queue_limit) {}

  long run(PixelPoint start) {
    FillRow row = row_at(start.y);
    long right_changed = 0;
    long left_changed = 0;
    const int right_end = row.paint_rightwards(start.x, right_changed);
    const int left_end = row.paint_leftwards(start.x, left_changed);
    changed_ += right_changed + left_changed;
    const PendingRun first{start.y, left_end, right_end - left_end + 1, true};
    pending_.push(first);
    follow({first.y, first.left, first.length, false});
    while (!pending_.empty()) follow(pending_.pop());
    return changed_;
  }

 private:
  FillRow row_at(int y) {
    return FillRow(surface_, y, tile_byte(y), viewport_.left, viewport_.right);
  }

  // Tile byte y mod length; a length of a power of two, such as the halftone's 4, by a mask, as
  // a division for each row followed would cost more than a narrow strip's painting.
  std::uint8_t tile_byte(int y) const {
    const auto row = static_cast<std::size_t>(y);
    if (std::has_single_bit(tile_.size())) return tile_[row & (tile_.size() - 1)];
    return tile_[row % tile_.size()];
  }

  void queue(int y, int left, int right, bool down) {
    pending_.push({y, left, right - left + 1, down});
  }

  // Paints the runs of the next row up or down that touch the segment's columns and queues what
  // has to be followed from them.
  void follow(const PendingRun& segment) {
    const int t = segment.down ? segment.y + 1 : segment.y - 1;
    if (t < viewport_.top || t > viewport_.bottom) return;
    const int a = segment.left;
    const int c = a + segment.length - 1;
    FillRow row = row_at(t);
    const int p = row.find(a, c, false);
    if (p > c) return;
    long right_changed = 0;
    long left_changed = 0;
    int e = row.paint_rightwards(p, right_changed);
    const int run_left = row.paint_leftwards(p, left_changed);
    changed_ += right_changed + left_changed;
    if (left_changed != 0 && p - run_left >= 2) queue(t, run_left, p - 1, !segment.down);
    if (right_changed + left_changed != 0) queue(t, run_left, e, segment.down);
    while (e < c) {
      const int next = row.find(e + 1, c, false);
      if (next > c) return;
      long changed = 0;
      e = row.paint_rightwards(next, changed);
      changed_ += changed;
      if (changed != 0) queue(t, next, e, segment.down);
    }
    if (e >= c + 2) queue(t, c + 2, e, !segment.down);
  }

  Surface& surface_;
  PixelRect viewport_;
  std::span<const std::uint8_t> tile_;
  PendingRuns pending_;
  long changed_ = 0;
};

}  // namespace

long fill_region(Surface& surface, const PixelRect& viewport, PixelPoint start,
                 std::span<const std::uint8_t> tile, std::size_t queue_limit) {
  // The queue is set up before anything else is looked at, so that no room for it is
  // "Out of memory" even for a start that paints nothing.
  TileFill fill(surface, viewport, tile, queue_limit);
  if (!viewport.contains(start)) return 0;
  if (tile.empty() || tile.size() > 64) RaiseError(ErrorCode::kIllegalFunctionCall);
  if (surface.pixel(start.x, start.y)) return 0;
  const long changed = fill.run(start);
  if (changed != 0) surface.mark_changed();
  return changed;
}

}  // namespace tankora
