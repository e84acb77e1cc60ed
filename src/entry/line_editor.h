#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "entry/editor_keys.h"

namespace tankora {

// What one editing step asks of the screen. The line's cells from first_changed to the end are
// printed again and, when the line became shorter, the cells up to old_length are blanked; then
// the cursor goes to the editing position. Without first_changed only the position may have
// moved.
struct LineChange {
  std::optional<std::size_t> first_changed;
  std::size_t old_length = 0;
  bool bell = false;
};

// How editing goes on after a step.
enum class EditOutcome : std::uint8_t {
  kGoOn,
  kDone,          // Enter: the whole line counts, wherever the position is
  kBreak,         // Ctrl-C or Ctrl-Break: the position is at the end, the program is to end
  kToggleLegend,  // Ctrl-T: the console switches its key legend
};

struct EditStep {
  LineChange change;
  EditOutcome outcome = EditOutcome::kGoOn;
};

// The entry line as a state machine: the characters (codes 1-255, at most 255 of them), the
// editing position (0 to the length: where the next character goes) and insert mode (off at the
// start). It knows nothing of the screen; each step says what to redraw.
class LineEditor {
 public:
  static constexpr std::size_t kMaxLength = 255;

  const std::string& line() const { return line_; }
  std::size_t position() const { return position_; }
  std::size_t length() const { return line_.size(); }
  bool insert_mode() const { return insert_mode_; }

  // Puts characters in at the editing position (a group of typed characters, the blanks of Tab,
  // the blank added by Right): inserted in insert mode, replacing the characters from the
  // position on in overwrite mode. A group that would make the line longer than kMaxLength is
  // refused as a whole with the bell. The position moves past the new characters.
  EditStep put_in(std::string_view characters);

  // Acts on one key of the editor's key table; a kType key puts its one character in.
  EditStep handle(EditorKey key);

 private:
  EditStep remove(std::size_t first, std::size_t count, std::size_t new_position);
  EditStep move_to(std::size_t position);

  std::string line_;
  std::size_t position_ = 0;
  bool insert_mode_ = false;
};

// The word characters of the word moves: 0-9, A-Z and a-z.
bool is_word_character(unsigned char c);

}  // namespace tankora
