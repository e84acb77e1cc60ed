#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tankora {

class Surface;

// Writes the surface as a binary PBM (P4) image of 640 x 200. A set pixel (the foreground) is
// written as 1, which PBM viewers show black: the file's rows are then the surface's own bytes,
// so a golden image compares byte for byte. Throws std::runtime_error when the file cannot be
// written; this is a tool for tests and for looking at pictures, not part of the program's run.
void write_pbm(const Surface& surface, const std::string& path);

// The pixel bytes of a 640 x 200 P4 file written by write_pbm (rows of 80 bytes, 1 = set), or
// nothing when the file is missing or is not such an image.
std::optional<std::vector<std::uint8_t>> read_pbm(const std::string& path);

}  // namespace tankora
