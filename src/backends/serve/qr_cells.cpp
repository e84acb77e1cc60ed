#include "backends/serve/qr_cells.h"

#include "backends/serve/serve_libraries.h"


#include <memory>

namespace tankora {
namespace {

constexpr int kQuietZone = 4;

struct FreeCode {
  const QrLibrary* qr;
  void operator()(QRcode* code) const { qr->QRcode_free(code); }
};

}  // namespace

std::vector<std::string> qr_cell_rows(std::string_view text) {
  std::string why_not;
  const QrLibrary* qr = load_qr_library(why_not);
  if (!qr) return {};
  const std::string owned(text);
  const std::unique_ptr<QRcode, FreeCode> code(
      qr->QRcode_encodeString(owned.c_str(), 0, QR_ECLEVEL_L, QR_MODE_8, 1), FreeCode{qr});
  if (!code) return {};
  const int width = code->width;
  const int size = width + 2 * kQuietZone;
  const auto dark = [&](int x, int y) {
    x -= kQuietZone;
    y -= kQuietZone;
    if (x < 0 || y < 0 || x >= width || y >= width) return false;
    return (code->data[y * width + x] & 1) != 0;
  };
  std::vector<std::string> rows;
  for (int y = 0; y < size; y += 2) {
    std::string row;
    for (int x = 0; x < size; ++x) {
      const bool top = dark(x, y);
      const bool bottom = dark(x, y + 1);
      row += top && bottom ? "\u2588" : top ? "\u2580" : bottom ? "\u2584" : " ";
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string qr_for_terminal(std::string_view text) {
  std::string drawn;
  for (const std::string& row : qr_cell_rows(text)) {
    drawn += "\x1b[30;107m" + row + "\x1b[0m\n";
  }
  return drawn;
}

}  // namespace tankora
