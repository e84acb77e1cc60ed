/*
 * Saves a surface's pixel bytes behind a fixed text header and reads such a file back, taking only
 * the same magic and size.
 */
#include "screen/pbm.h"

#include <fstream>
#include <stdexcept>

#include "screen/surface.h"

namespace tankora {

namespace {

constexpr const char* kHeader = "P4\n640 200\n";

}  // namespace

void write_pbm(const Surface& surface, const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << kHeader;
  const auto bytes = surface.bytes();
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing first flushes the buffer, so the one test below catches a failed open, write or flush
  // alike.
  out.close();
  if (!out) throw std::runtime_error("cannot write PBM image " + path);
}

std::optional<std::vector<std::uint8_t>> read_pbm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string magic;
  int width = 0;
  int height = 0;
  in >> magic >> width >> height;
  if (!in || magic != "P4" || width != Surface::kWidth || height != Surface::kHeight) {
    return std::nullopt;
  }
  // Exactly one whitespace byte separates the header from the pixel rows.
  in.get();
  std::vector<std::uint8_t> bits(Surface::kByteCount);
  in.read(reinterpret_cast<char*>(bits.data()), static_cast<std::streamsize>(bits.size()));
  // A file cut short gives nothing rather than a picture padded with zeros; bytes after the last
  // row are not looked at.
  if (in.gcount() != static_cast<std::streamsize>(bits.size())) return std::nullopt;
  return bits;
}

}  // namespace tankora
