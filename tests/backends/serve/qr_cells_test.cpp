#include "backends/serve/qr_cells.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace tankora {
namespace {

using testing::TempWorkingDir;

// The modules of the rows, two to a cell: true for dark.
std::vector<std::vector<bool>> modules_of(const std::vector<std::string>& rows) {
  std::vector<std::vector<bool>> modules;
  for (const std::string& row : rows) {
    std::vector<bool> top;
    std::vector<bool> bottom;
    for (std::size_t at = 0; at < row.size();) {
      if (row[at] == ' ') {
        top.push_back(false);
        bottom.push_back(false);
        ++at;
        continue;
      }
      const std::string cell = row.substr(at, 3);
      at += 3;
      top.push_back(cell == "\u2580" || cell == "\u2588");
      bottom.push_back(cell == "\u2584" || cell == "\u2588");
      EXPECT_TRUE(cell == "\u2580" || cell == "\u2584" || cell == "\u2588") << cell;
    }
    modules.push_back(top);
    modules.push_back(bottom);
  }
  return modules;
}

TEST(QrCells, DrawsASquareCodeWithItsQuietZone) {
  const std::string address = "http://192.168.100.200:65535/#token=00112233445566778899aabbccddeeff";
  const std::vector<std::string> rows = qr_cell_rows(address);
  ASSERT_FALSE(rows.empty());
  const std::vector<std::vector<bool>> modules = modules_of(rows);
  const std::size_t size = modules.front().size();
  // A code of version v is 17 + 4v modules wide; four light ones on each side.
  EXPECT_EQ((size - 8 - 17) % 4, 0U);
  // The address fits the 80 x 25 terminal beside its lines of text.
  EXPECT_LE(size, 80U);
  EXPECT_LE(rows.size(), 21U);
  EXPECT_EQ(rows.size(), (size + 1) / 2);
  for (std::size_t y = 0; y < modules.size(); ++y) {
    ASSERT_EQ(modules[y].size(), size);
    for (std::size_t x = 0; x < size; ++x) {
      const bool quiet = x < 4 || y < 4 || x >= size - 4 || y >= size - 4;
      if (quiet) {
        EXPECT_FALSE(modules[y][x]) << x << "," << y;
      }
    }
  }
  // The finder pattern's dark corner at the top left of the code.
  EXPECT_TRUE(modules[4][4]);
}

// The code decodes to the text it was drawn from, read as a picture by a real decoder.
TEST(QrCells, DecodesToTheAddress) {
  if (std::system("command -v zbarimg pnmtopng >/dev/null 2>&1") != 0) {
    if (std::getenv("CI")) FAIL() << "zbarimg (zbar-tools) or pnmtopng (netpbm) is missing";
    GTEST_SKIP() << "zbarimg (zbar-tools) or pnmtopng (netpbm) is not installed";
  }
  TempWorkingDir dir;
  const std::string address = "http://10.0.0.7:8040/#token=0123456789abcdef0123456789abcdef";
  const std::vector<std::string> rows = qr_cell_rows(address);
  ASSERT_FALSE(rows.empty());
  const std::vector<std::vector<bool>> modules = modules_of(rows);
  constexpr std::size_t kScale = 4;
  const std::size_t side = modules.front().size() * kScale;
  {
    std::ofstream out(dir.path() / "code.pbm", std::ios::binary);
    out << "P1\n" << side << " " << modules.size() * kScale << "\n";
    for (const std::vector<bool>& row : modules) {
      for (std::size_t copy = 0; copy < kScale; ++copy) {
        for (const bool dark : row) {
          for (std::size_t i = 0; i < kScale; ++i) out << (dark ? "1 " : "0 ");
        }
        out << "\n";
      }
    }
  }
  std::FILE* decoder =
      ::popen("pnmtopng code.pbm > code.png && zbarimg --quiet --raw code.png", "r");
  ASSERT_NE(decoder, nullptr);
  std::string decoded;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, decoder)) decoded += buffer;
  ::pclose(decoder);
  EXPECT_EQ(decoded, address + "\n");
}

TEST(QrCells, TakesWholeCellsWhereTheTerminalHasTheRoom) {
  const std::string address = "http://127.0.0.1:8040/#token=00112233445566778899aabbccddeeff";
  const std::size_t size = qr_module_rows(address).size();
  ASSERT_GT(size, 0U);
  EXPECT_EQ(size, modules_of(qr_cell_rows(address)).front().size());
  const auto columns = static_cast<int>(2 * size);
  const auto rows = static_cast<int>(size) + 4;
  struct Case {
    int columns, rows;
    bool whole;
  };
  const Case cases[] = {
      {80, 25, false}, {columns, rows, true}, {columns - 1, rows, false},
      {columns, rows - 1, false}, {0, 0, false}, {200, 100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
    const std::string drawn = qr_for_terminal(address, c.columns, c.rows, 4);
    // Dark on light whatever the terminal's colours, and back to them after every row.
    EXPECT_TRUE(drawn.starts_with("\x1b[30;107m"));
    EXPECT_TRUE(drawn.ends_with("\x1b[0m\n"));
    std::size_t lines = 0;
    for (const char ch : drawn) lines += ch == '\n' ? 1 : 0;
    EXPECT_EQ(lines, c.whole ? size : (size + 1) / 2);
    EXPECT_EQ(drawn.find("\u2580") == std::string::npos, c.whole);
  }
}

}  // namespace
}  // namespace tankora
