// Arbitrary key streams, named keys with modifiers included, through the line editor on a real
// surface and console under a scripted host. Four runs per input from the same start:
//  - a reference of the editing loop, driven here step by step with the program's editor, its
//    screen picture and its cursor mark. It groups typed-ahead characters as the program's loop
//    does (the same steps, not a second reading of them), so what it proves lies in the checks
//    after every key: the line never passes 255 characters, the position stays within it, the
//    text cursor stands on the position's cell, the mark covers exactly the cursor's cell and is
//    gone again once the key is acted on, the line's cells show its characters, and no cell
//    outside the cells the line has used changes (scrolling taken into account);
//  - the program's own edit_line on a second screen, which must end the same way and leave the
//    same screen as the reference;
//  - ValueEntry on the same keys, which returns a finite value or ends with the break;
//  - edit_line with the key bytes as redirected standard input.
// Running out of keys ends a run; so do Ctrl-C and Ctrl-Break (a break end).

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "backends/headless/headless_host.h"
#include "core/run_end.h"
#include "run/run_state.h"
#include "screen/console.h"
#include "entry/editor_keys.h"
#include "screen/font.h"
#include "entry/line_editor.h"
#include "entry/line_entry.h"
#include "entry/line_view.h"
#include "screen/surface.h"
#include "entry/value_entry.h"

using namespace tankora;
using namespace tankora::fuzz;

namespace {

constexpr int kColumns = Console::kColumns;
constexpr std::size_t kMaxKeys = 1500;
constexpr std::size_t kWaitingGroup = 16;

struct ScriptedKey {
  HostKey key;
  bool typed_ahead = true;  // already waiting when the editor looks, or typed during the wait
};

// Keys from a list; a key is waiting only when the next one was typed ahead.
class ScriptHost : public HeadlessHost {
 public:
  explicit ScriptHost(const std::vector<ScriptedKey>& keys) : keys_(keys) {}
  HostKey next_key() override {
    if (next_ >= keys_.size()) throw KeysRanOut();
    return keys_[next_++].key;
  }
  bool key_waiting() override { return next_ < keys_.size() && keys_[next_].typed_ahead; }
  bool keys_left() const { return next_ < keys_.size(); }

 private:
  const std::vector<ScriptedKey>& keys_;
  std::size_t next_ = 0;
};

struct Start {
  int row = 1;
  int column = 1;
  bool legend = false;
  std::uint32_t seed = 1;
};

using Screen = std::array<std::uint8_t, Surface::kByteCount>;

// A busy screen to edit over: every pixel from a pseudo-random sequence, so that a stray change
// anywhere shows. Made once; each input picks one of a few shifts of it.
const Screen& busy_screen() {
  static const Screen screen = [] {
    Screen s{};
    std::uint32_t x = 2463534242U;
    for (auto& byte : s) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      byte = static_cast<std::uint8_t>(x >> 24);
    }
    return s;
  }();
  return screen;
}

void set_up(RunState& state, const Start& start) {
  state.surface.set_up_display();
  const Screen& busy = busy_screen();
  const std::size_t shift = (start.seed % 64) * Surface::kRowBytes;
  std::uint8_t* bits = state.surface.row_bytes(0);
  std::memcpy(bits, busy.data() + shift, busy.size() - shift);
  std::memcpy(bits + (busy.size() - shift), busy.data(), shift);
  if (start.legend) state.console.set_key_legend(true);
  state.console.set_cursor(start.row, start.column);
}

Screen copy_of(const Surface& surface) {
  Screen s;
  std::copy(surface.bytes().begin(), surface.bytes().end(), s.begin());
  return s;
}

bool cell_shows(const Surface& surface, int row, int column, const Glyph& g) {
  for (int r = 0; r < 8; ++r) {
    if (surface.row_bytes((row - 1) * 8 + r)[column - 1] != g[static_cast<std::size_t>(r)]) return false;
  }
  return true;
}

enum class Ending { kEnter, kBreak, kKeysRanOut };

struct Outcome {
  Ending ending = Ending::kKeysRanOut;
  std::string line;
};

// A reference of the editing loop of one entry, in the program's steps, driven here so that every
// step can be looked at.
class CheckedEditing {
 public:
  CheckedEditing(RunState& state, ScriptHost& host)
      : state_(state), console_(state.console), host_(host), view_(console_) {
    // The picture starts where typing starts (after any move out of pending wrap).
    start_ = (console_.row() - 1) * kColumns + (console_.column() - 1);
    start_screen_ = copy_of(state.surface);
    legend_at_start_ = console_.key_legend();
  }

  Outcome run() {
    for (int step = 0;; ++step) {
      if (!host_.key_waiting()) put_group();
      check_state(step, !host_.keys_left());
      if (!host_.keys_left()) return {Ending::kKeysRanOut, editor_.line()};
      HostKey key;
      const Screen before = copy_of(state_.surface);
      {
        const CursorMark mark(console_, editor_.insert_mode());
        check_mark(before);
        key = host_.next_key();
      }
      FUZZ_CHECK(std::memcmp(state_.surface.row_bytes(0), before.data(), before.size()) == 0,
                 "the cursor mark stayed on the screen");
      const EditorKey mapped = editor_key(key);
      if (mapped.action == EditAction::kIgnore) continue;
      if (mapped.action == EditAction::kType) {
        if (group_.size() == kWaitingGroup) put_group();
        group_.push_back(static_cast<char>(mapped.code));
        continue;
      }
      put_group();
      const EditStep result = editor_.handle(mapped);
      show(result);
      if (result.outcome == EditOutcome::kDone) {
        check_state(step, true);
        return {Ending::kEnter, editor_.line()};
      }
      if (result.outcome == EditOutcome::kBreak) {
        check_state(step, true);
        FUZZ_CHECK(editor_.position() == editor_.length(), "break away from the end of the line");
        return {Ending::kBreak, editor_.line()};
      }
      if (result.outcome == EditOutcome::kToggleLegend) {
        console_.set_key_legend(!console_.key_legend());
        legend_toggled_ = true;
      }
    }
  }

 private:
  void show(const EditStep& step) {
    if (step.change.bell) console_.bell();
    view_.show(editor_, step.change);
    most_ = std::max(most_, editor_.length());
  }

  void put_group() {
    if (group_.empty()) return;
    show(editor_.put_in(group_));
    group_.clear();
  }

  // The mark: exactly the cursor's cell inverted, all of it in overwrite mode and its lower four
  // pixel rows in insert mode.
  void check_mark(const Screen& before) {
    const int row = console_.row();
    const int column = console_.column();
    const std::uint8_t* now = state_.surface.row_bytes(0);
    std::size_t from = 0;
    for (int r = 0; r < 8; ++r) {
      const std::size_t at = static_cast<std::size_t>(((row - 1) * 8 + r) * Surface::kRowBytes + column - 1);
      FUZZ_CHECK(std::memcmp(now + from, before.data() + from, at - from) == 0,
                 "the cursor mark is not only the cursor's cell");
      const bool inverted = !editor_.insert_mode() || r >= 4;
      FUZZ_CHECK(now[at] == static_cast<std::uint8_t>(inverted ? ~before[at] : before[at]),
                 "the cursor mark is not the cursor's cell inverted");
      from = at + 1;
    }
    FUZZ_CHECK(std::memcmp(now + from, before.data() + from, before.size() - from) == 0,
               "the cursor mark is not only the cursor's cell");
  }

  // Columns first..last of text row `row` hold what row `was_row` held at the start, or blanks
  // when was_row is 0 (a row that scrolled in).
  template <typename Where>
  void check_unchanged(int row, int was_row, int first, int last, const Where& where) {
    if (first > last) return;
    static const Screen blank{};
    const Screen& then = was_row > 0 ? start_screen_ : blank;
    const int then_row = was_row > 0 ? was_row : 1;
    const auto width = static_cast<std::size_t>(last - first + 1);
    for (int r = 0; r < 8; ++r) {
      const std::uint8_t* now = state_.surface.row_bytes((row - 1) * 8 + r) + first - 1;
      const std::uint8_t* was = then.data() + ((then_row - 1) * 8 + r) * Surface::kRowBytes + first - 1;
      FUZZ_CHECK(std::memcmp(now, was, width) == 0,
                 where() + " row " + std::to_string(row) + " columns " + std::to_string(first) +
                     "-" + std::to_string(last) + " outside the line changed");
    }
  }

  void check_state(int step, bool at_end = false) {
    const std::size_t length = editor_.length();
    const std::size_t position = editor_.position();
    const auto where = [&] {
      return "step " + std::to_string(step) + " line " + printable(editor_.line()) + " position " +
             std::to_string(position) + " cursor " + std::to_string(console_.row()) + "," +
             std::to_string(console_.column());
    };
    FUZZ_CHECK(length <= LineEditor::kMaxLength, where());
    FUZZ_CHECK(position <= length, where());

    // The cursor stands on the position's cell, never in pending wrap; the rows scrolled since
    // the start follow from its row.
    const int at = start_ + static_cast<int>(position);
    FUZZ_CHECK(console_.column() == at % kColumns + 1, where());
    const int scrolled = at / kColumns + 1 - console_.row();
    FUZZ_CHECK(scrolled >= scrolled_ && start_ / kColumns + 1 - scrolled >= 1, where());
    scrolled_ = scrolled;

    // The whole screen now and then, and always at the end: it is the slow check.
    if (step % 32 != 0 && !at_end) return;
    const Surface& surface = state_.surface;
    for (int row = 1; row <= Console::kScrollBottom; ++row) {
      const int was_row = row + scrolled;  // where this row stood at the start
      const int row_start = (was_row - 1) * kColumns - start_;  // line index of its column 1
      // The line's characters where it stands on this row.
      for (int column = 1; column <= kColumns; ++column) {
        const int index = row_start + column - 1;
        if (index < 0 || static_cast<std::size_t>(index) >= length) continue;
        FUZZ_CHECK(cell_shows(surface, row, column,
                              glyph(static_cast<std::uint8_t>(editor_.line()[static_cast<std::size_t>(index)]))),
                   where() + " cell " + std::to_string(row) + "," + std::to_string(column) +
                       " does not show the line");
      }
      // The cells before the line's first and after the last it has used are as they were
      // (rows scrolled in from below are blank).
      const int first_used = std::clamp(-row_start + 1, 1, kColumns + 1);
      const int last_used = std::clamp(static_cast<int>(most_) - row_start + 1, 0, kColumns);
      const int then = was_row <= Console::kScrollBottom ? was_row : 0;
      if (first_used > last_used) {
        check_unchanged(row, then, 1, kColumns, where);
      } else {
        check_unchanged(row, then, 1, first_used - 1, where);
        check_unchanged(row, then, last_used + 1, kColumns, where);
      }
    }
    if (!legend_toggled_) {
      check_unchanged(Console::kLegendRow, Console::kLegendRow, 1, kColumns, where);
    }
    FUZZ_CHECK(legend_toggled_ || console_.key_legend() == legend_at_start_, where());
  }

  RunState& state_;
  Console& console_;
  ScriptHost& host_;
  LineEditor editor_;
  LineView view_;
  std::string group_;
  int start_ = 0;
  Screen start_screen_{};
  bool legend_at_start_ = false;
  bool legend_toggled_ = false;
  std::size_t most_ = 0;  // the longest the line has been
  int scrolled_ = 0;
};

Outcome program_edit_line(RunState& state) {
  try {
    return {Ending::kEnter, edit_line(state.console)};
  } catch (const KeysRanOut&) {
    return {Ending::kKeysRanOut, {}};
  } catch (const RunEnd& end) {
    if (end.kind() == EndKind::kBreak) return {Ending::kBreak, {}};
    throw;
  }
}

void value_entry(RunState& state) {
  try {
    const float value = ValueEntry(state.console, "Miles done ");
    FUZZ_CHECK(std::isfinite(value), "value entry returned " + std::to_string(value));
  } catch (const KeysRanOut&) {
  } catch (const RunEnd& end) {
    if (end.kind() != EndKind::kBreak) throw;
  }
}

void from_standard_input(RunState& state, ScriptHost& host, const std::string& bytes) {
  host.set_stdin(bytes);
  try {
    const std::string line = edit_line(state.console);
    FUZZ_CHECK(line.size() <= LineEditor::kMaxLength, "standard input line too long");
  } catch (const RunEnd& end) {
    if (end.kind() == EndKind::kBreak) return;
    FUZZ_CHECK(end.is_error(ErrorCode::kInputPastEndOfFile),
               "standard input: error " + std::to_string(static_cast<int>(end.code())));
  }
}

constexpr NamedKey kNamedKeys[] = {
    NamedKey::kF1,     NamedKey::kF2,       NamedKey::kF3,        NamedKey::kF4,
    NamedKey::kF5,     NamedKey::kF6,       NamedKey::kF7,        NamedKey::kF8,
    NamedKey::kF9,     NamedKey::kF10,      NamedKey::kF11,       NamedKey::kF12,
    NamedKey::kUp,     NamedKey::kDown,     NamedKey::kLeft,      NamedKey::kRight,
    NamedKey::kHome,   NamedKey::kEnd,      NamedKey::kPageUp,    NamedKey::kPageDown,
    NamedKey::kInsert, NamedKey::kDelete,   NamedKey::kTab,       NamedKey::kEnter,
    NamedKey::kBackspace, NamedKey::kEscape, NamedKey::kCtrlBreak, NamedKey::kPrintScreen,
    NamedKey::kKeypadCentre, NamedKey::kOther, NamedKey::kNone,
};

// 00-5F a printable character; 60-7F a character code from the next byte, with Ctrl and Alt
// from the low bits; 80-FF a named key, its modifiers from the next byte.
std::vector<ScriptedKey> decode_keys(FuzzInput& input, std::uint8_t ahead_pattern) {
  std::vector<ScriptedKey> keys;
  while (!input.empty() && keys.size() < kMaxKeys) {
    const std::uint8_t k = input.byte();
    HostKey key;
    if (k < 0x60) {
      key = HostKey::character(static_cast<std::uint8_t>(0x20 + k));
    } else if (k < 0x80) {
      key = HostKey::character(input.byte(), Modifiers{.ctrl = (k & 1) != 0, .alt = (k & 2) != 0});
    } else {
      const std::uint8_t modifiers = input.byte();
      key = HostKey::key(kNamedKeys[(k - 0x80) % std::size(kNamedKeys)],
                         Modifiers{.shift = (modifiers & 1) != 0,
                                   .ctrl = (modifiers & 2) != 0,
                                   .alt = (modifiers & 4) != 0});
    }
    bool ahead = true;
    if (ahead_pattern == 1) ahead = false;
    if (ahead_pattern > 1) ahead = ((keys.size() * ahead_pattern) >> 3) % 2 == 0;
    keys.push_back({key, ahead});
  }
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput input(data, size);
  Start start;
  // Row 25 (with the legend off) is a place the program never prompts at: the line then wraps
  // into the scrolled rows above it, so only its robustness is checked there.
  start.row = input.in_range(1, Console::kRows);
  start.column = input.in_range(1, kColumns + 1);
  start.legend = input.flag();
  start.seed = input.byte();
  const std::uint8_t ahead_pattern = input.byte();
  const std::string key_bytes(reinterpret_cast<const char*>(data) + (size - input.left()), input.left());
  const std::vector<ScriptedKey> keys = decode_keys(input, ahead_pattern);

  ScriptHost program_host(keys);
  RunState program(program_host, program_host);
  set_up(program, start);
  const Outcome got = program_edit_line(program);
  FUZZ_CHECK(got.line.size() <= LineEditor::kMaxLength, "edit_line gave too long a line");

  if (start.row <= Console::kScrollBottom) {
    ScriptHost checked_host(keys);
    RunState checked(checked_host, checked_host);
    set_up(checked, start);
    const Outcome want = CheckedEditing(checked, checked_host).run();
    const auto detail = [&] {
      return "checked loop ended " + std::to_string(static_cast<int>(want.ending)) + " with " +
             printable(want.line) + ", edit_line " + std::to_string(static_cast<int>(got.ending)) +
             " with " + printable(got.line);
    };
    FUZZ_CHECK(got.ending == want.ending, detail());
    FUZZ_CHECK(got.ending != Ending::kEnter || got.line == want.line, detail());
    FUZZ_CHECK(copy_of(program.surface) == copy_of(checked.surface), "screens differ: " + detail());
    FUZZ_CHECK(program.console.row() == checked.console.row() &&
                   program.console.column() == checked.console.column(),
               "cursors differ: " + detail());
  }

  ScriptHost entry_host(keys);
  RunState entry(entry_host, entry_host);
  set_up(entry, start);
  value_entry(entry);

  ScriptHost stdin_host(keys);
  RunState redirected(stdin_host, stdin_host);
  set_up(redirected, start);
  from_standard_input(redirected, stdin_host, key_bytes);
  return 0;
}
