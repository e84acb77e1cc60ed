/*
 * Asks fontconfig's fc-query which code points DejaVu Sans Mono holds and compares them with the
 * symbols cell mode can show: the quadrant style's shapes, the characters of font codes 1 to 254
 * and the blank. charset_of() runs the query and parses its ranges; if it comes back empty, its
 * reason goes to unavailable() and nothing is compared.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "backends/terminal/cells/cell_shapes.h"
#include "screen/font.h"
#include "support/unavailable.h"

namespace tankora {
namespace {

constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// The code points a font holds, as fontconfig lists them ("20-7e a0-17f 2022 ...").
std::set<char32_t> charset_of(const std::string& font, std::string& why) {
  std::set<char32_t> points;
  const std::string command = "fc-query --format='%{charset}' '" + font + "' 2>/dev/null";
  FILE* pipe = ::popen(command.c_str(), "r");
  // A missing fc-query doesn't show here, because popen starts a shell and that succeeds; it shows
  // as empty output, caught by the check at the end.
  if (pipe == nullptr) {
    why = "fc-query cannot be run";
    return points;
  }
  std::string text;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  ::pclose(pipe);
  std::istringstream ranges(text);
  std::string range;
  while (ranges >> range) {
    // "20-7e" gives 0x20 to 0x7e, both included. "2022" has no dash, so substr takes the whole
    // token and last equals first.
    const std::size_t dash = range.find('-');
    const auto first = static_cast<char32_t>(std::stoul(range.substr(0, dash), nullptr, 16));
    const auto last = dash == std::string::npos
                          ? first
                          : static_cast<char32_t>(std::stoul(range.substr(dash + 1), nullptr, 16));
    for (char32_t c = first; c <= last; ++c) points.insert(c);
  }
  if (points.empty()) why = "fc-query gave no character set for " + font;
  return points;
}

void unavailable(const std::string& why) { TANKORA_UNAVAILABLE(why); }

TEST(CellSymbols, EverySymbolTheCellModeWritesIsInTheCommonMonospaceFont) {
  std::string why;
  const std::set<char32_t> font = charset_of(kFont, why);
  if (font.empty()) return unavailable(why + " (install fontconfig and fonts-dejavu-core)");
  std::set<char32_t> wanted;
  // Braille is left to the terminals that draw it themselves: the font has none.
  for (char32_t c : shape_symbols(DotStyle::kQuadrants)) wanted.insert(c);
  // Text: what every glyph of the font shows as.
  for (int code = 1; code <= 254; ++code) wanted.insert(unicode_of(static_cast<std::uint8_t>(code)));
  wanted.insert(U' ');
  // Gathers every missing symbol, as in "U+2592 ", so that one failure lists them all.
  std::string missing;
  for (char32_t c : wanted) {
    if (!font.contains(c)) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "U+%04X ", static_cast<unsigned>(c));
      missing += hex;
    }
  }
  EXPECT_EQ(missing, "") << "not in " << kFont;
}

}  // namespace
}  // namespace tankora
