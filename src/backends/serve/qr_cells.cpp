/*
 * Turns text into a QR code and draws it for a terminal in one of two sizes. The encoder, reached
 * through a library loaded at run time, yields a square grid of modules that already includes the
 * quiet zone. Both drawing functions work from that grid, and the last function picks the larger
 * drawing when the terminal has room for it. A failed load or encoding gives an empty grid, which
 * passes through as no rows and finally an empty string.
 */
#include "backends/serve/qr_cells.h"

#include "backends/serve/serve_libraries.h"


#include <memory>

namespace tankora {
namespace {

constexpr int kQuietZone = 4;

// The deleter carries the function table because the free function is known only at run time;
// unique_ptr does not call it for a null code.
struct FreeCode {
  const QrLibrary* qr;
  void operator()(QRcode* code) const { qr->QRcode_free(code); }
};

}  // namespace

namespace {

// The code's modules with the quiet zone, row by row; true for dark. Empty when the text does
// not fit a code or the library cannot be loaded.
std::vector<std::vector<bool>> qr_modules(std::string_view text) {
  std::string why_not;
  const QrLibrary* qr = load_qr_library(why_not);
  if (!qr) return {};
  const std::string owned(text);
  // Version 0 lets the library choose the smallest size that fits, and the final 1 keeps the
  // text's case.
  const std::unique_ptr<QRcode, FreeCode> code(
      qr->QRcode_encodeString(owned.c_str(), 0, QR_ECLEVEL_L, QR_MODE_8, 1), FreeCode{qr});
  if (!code) return {};
  const int width = code->width;
  const int size = width + 2 * kQuietZone;
  // Takes coordinates in the padded grid and shifts them back to the code's own. Whatever falls
  // outside is quiet zone and so light; inside, only the lowest bit of a module's byte tells its
  // colour.
  const auto dark = [&](int x, int y) {
    x -= kQuietZone;
    y -= kQuietZone;
    if (x < 0 || y < 0 || x >= width || y >= width) return false;
    return (code->data[y * width + x] & 1) != 0;
  };
  std::vector<std::vector<bool>> modules(static_cast<std::size_t>(size),
                                         std::vector<bool>(static_cast<std::size_t>(size)));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      modules[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = dark(x, y);
    }
  }
  return modules;
}

constexpr const char* kDarkOnLight = "\x1b[30;107m";
constexpr const char* kDark = "\x1b[40m";
constexpr const char* kLight = "\x1b[107m";
constexpr const char* kReset = "\x1b[0m";

}  // namespace

std::vector<std::string> qr_cell_rows(std::string_view text) {
  const std::vector<std::vector<bool>> modules = qr_modules(text);
  std::vector<std::string> rows;
  for (std::size_t y = 0; y < modules.size(); y += 2) {
    std::string row;
    for (std::size_t x = 0; x < modules.size(); ++x) {
      const bool top = modules[y][x];
      // The grid has an odd number of rows, so the last one has no partner and its lower half
      // counts as light: 29 rows make 15 lines.
      const bool bottom = y + 1 < modules.size() && modules[y + 1][x];
      row += top && bottom ? "\u2588" : top ? "\u2580" : bottom ? "\u2584" : " ";
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<std::string> qr_module_rows(std::string_view text) {
  std::vector<std::string> rows;
  for (const std::vector<bool>& line : qr_modules(text)) {
    std::string row;
    // Starting from the opposite of the first module forces a colour sequence at the row's start;
    // later ones are written only where the colour changes.
    bool shown_dark = !line.front();
    for (const bool dark : line) {
      if (dark != shown_dark) row += dark ? kDark : kLight;
      shown_dark = dark;
      row += "  ";
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string qr_for_terminal(std::string_view text, int columns, int rows, int lines_after) {
  std::vector<std::string> whole = qr_module_rows(text);
  const auto size = static_cast<int>(whole.size());
  // A code of 21 modules is 29 with its quiet zone, so it needs 58 columns and 29 rows plus
  // lines_after.
  const bool room = size > 0 && columns >= 2 * size && rows >= size + lines_after;
  std::string drawn;
  for (const std::string& row : room ? whole : qr_cell_rows(text)) {
    drawn += kDarkOnLight + row + kReset + "\n";
  }
  return drawn;
}

}  // namespace tankora
