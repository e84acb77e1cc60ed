#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tankora {

// Where an append puts its line: at the first 1A byte within the last kAppendSearch bytes of the
// file, or at the end when there is none. A 1A further back is passed over, so the new line
// lands behind a mark where no read pass finds it.
inline constexpr std::uint64_t kAppendSearch = 128;

// The first byte of the search in a file of `size` bytes.
std::uint64_t append_search_start(std::uint64_t size);

// The append point within `searched`, the bytes from the search start to the end of the file:
// the index of the first 1A among them, or their size.
std::size_t append_point_in(std::span<const std::uint8_t> searched);

// The append point of a file whose bytes are all in `file`.
std::uint64_t append_point_of(std::span<const std::uint8_t> file);

}  // namespace tankora
