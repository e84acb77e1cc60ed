/*
 * Finds fixed texts by 16-bit number in a sorted table built at compile time. A binary search
 * picks the entry, and a number without one gives a fallback text instead of a failure. The texts
 * are string literals, so a returned view stays valid for the whole run.
 */
#include "core/messages.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tankora {
namespace {

struct Entry {
  std::uint16_t number;
  std::string_view text;
};

constexpr std::uint16_t run_time(int n) { return static_cast<std::uint16_t>(0x1000 + n); }

// Sorted by number for the binary search below.
constexpr std::array kCatalogue{
    Entry{run_time(5), "Illegal function call"},
    Entry{run_time(6), "Overflow"},
    Entry{run_time(7), "Out of memory"},
    Entry{run_time(11), "Division by zero"},
    Entry{run_time(13), "Type mismatch"},
    Entry{run_time(25), "Device fault"},
    Entry{run_time(53), "File not found"},
    Entry{run_time(57), "Device I/O error"},
    Entry{run_time(61), "Disk full"},
    Entry{run_time(62), "Input past end of file"},
    Entry{run_time(67), "Too many files"},
    Entry{run_time(68), "Device unavailable"},
    Entry{run_time(70), "Permission denied"},
    Entry{run_time(71), "Disk not ready"},
    Entry{run_time(72), "Disk-media error"},
    Entry{run_time(75), "Path/File access error"},
    Entry{run_time(76), "Path not found"},
    Entry{message::kRedoFromStart, "Redo from start"},
    Entry{message::kHitAnyKey, "Hit any key to return to system"},
    Entry{message::kIn, " in "},
    Entry{message::kModule, "module "},
    Entry{message::kAtAddress, " at address "},
    Entry{message::kBreak, "*Break*"},
    Entry{message::kStartUpOutOfMemory, "Out of memory"},
    Entry{message::kRunTimeError, "run-time error "},
    Entry{message::kFloatingPointCode, "R6002"},
    Entry{message::kFloatingPointNotLoaded, "- floating point not loaded"},
};

// A new entry must stand at its numeric place or the build stops here. Equal numbers would pass,
// and the lookup would then return the first.
static_assert(std::is_sorted(kCatalogue.begin(), kCatalogue.end(),
                             [](const Entry& a, const Entry& b) { return a.number < b.number; }));

}  // namespace

std::string_view message_text(std::uint16_t number) {
  const auto it = std::lower_bound(kCatalogue.begin(), kCatalogue.end(), number,
                                   [](const Entry& e, std::uint16_t n) { return e.number < n; });
  // The search stops at the first number not below the one asked for: 0x1008 lands on 0x100B and
  // gets the fallback. The end test comes first because nothing can be read there.
  if (it == kCatalogue.end() || it->number != number) return "Unprintable error";
  return it->text;
}

}  // namespace tankora
