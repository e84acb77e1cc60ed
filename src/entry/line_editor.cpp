/*
 * Applies one editing action at a time to a line held in memory and reports what the screen must
 * redraw. Insertions all go through put_in and deletions through remove, which record the first
 * changed cell and the old length. The position must stay between 0 and the line's length, since
 * the string operations and the subtractions here depend on it.
 */
#include "entry/line_editor.h"

#include <algorithm>

namespace tankora {

bool is_word_character(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

EditStep LineEditor::put_in(std::string_view characters) {
  EditStep step;
  if (characters.empty()) return step;
  const std::size_t old_length = line_.size();
  // Overwriting lengthens the line only by what passes its end: 4 characters at position 8 of a
  // 10-character line give max(10, 12) = 12.
  const std::size_t new_length = insert_mode_
                                     ? old_length + characters.size()
                                     : std::max(old_length, position_ + characters.size());
  if (new_length > kMaxLength) {
    step.change.bell = true;
    return step;
  }
  if (insert_mode_) {
    line_.insert(position_, characters);
  } else {
    // The count replaced is capped at what is left of the line. In the same example 2 characters
    // are replaced and the other 2 extend it.
    line_.replace(position_, std::min(characters.size(), old_length - position_), characters);
  }
  step.change.first_changed = position_;
  step.change.old_length = old_length;
  position_ += characters.size();
  return step;
}

EditStep LineEditor::remove(std::size_t first, std::size_t count, std::size_t new_position) {
  EditStep step;
  // With nothing to remove, first_changed stays unset and no cells are printed again, as for
  // Delete at the end of the line.
  if (count == 0) return move_to(new_position);
  const std::size_t old_length = line_.size();
  line_.erase(first, count);
  position_ = new_position;
  step.change.first_changed = first;
  step.change.old_length = old_length;
  return step;
}

EditStep LineEditor::move_to(std::size_t position) {
  position_ = position;
  return EditStep{};
}

EditStep LineEditor::handle(EditorKey key) {
  // Done before the action, so the blank that Right adds at the end of the line is put in with
  // insert mode already off.
  if (ends_insert_mode(key.action)) insert_mode_ = false;
  const std::size_t length = line_.size();

  switch (key.action) {
    case EditAction::kType: {
      const char c = static_cast<char>(key.code);
      return put_in(std::string_view(&c, 1));
    }
    case EditAction::kEnter: return EditStep{{}, EditOutcome::kDone};
    case EditAction::kBackspace:
      if (position_ > 0) return remove(position_ - 1, 1, position_ - 1);
      return remove(0, length > 0 ? 1 : 0, 0);
    case EditAction::kDelete: return remove(position_, position_ < length ? 1 : 0, position_);
    case EditAction::kLeft: return move_to(position_ > 0 ? position_ - 1 : 0);
    case EditAction::kRight:
      if (position_ < length) return move_to(position_ + 1);
      return put_in(" ");
    // Separators are skipped first, then the word. In "ab  cd" from position 4 the first loop
    // stops at 2 and the second at 0.
    case EditAction::kWordLeft: {
      std::size_t p = position_;
      while (p > 0 && !is_word_character(static_cast<unsigned char>(line_[p - 1]))) --p;
      while (p > 0 && is_word_character(static_cast<unsigned char>(line_[p - 1]))) --p;
      return move_to(p);
    }
    // The reverse order: from 0 in "ab  cd" the first loop stops at 2, the second at 4.
    case EditAction::kWordRight: {
      std::size_t p = position_;
      while (p < length && is_word_character(static_cast<unsigned char>(line_[p]))) ++p;
      while (p < length && !is_word_character(static_cast<unsigned char>(line_[p]))) ++p;
      return move_to(p);
    }
    case EditAction::kHome: return move_to(0);
    case EditAction::kEnd: return move_to(length);
    case EditAction::kDeleteToEnd: return remove(position_, length - position_, position_);
    case EditAction::kClearLine: return remove(0, length, 0);
    case EditAction::kToggleInsert:
      insert_mode_ = !insert_mode_;
      return EditStep{};
    // From position 5 this gives 3 blanks, from 8 a full 8. In overwrite mode they replace
    // characters. At 248 the line would need 256 characters, so put_in refuses them with the bell.
    case EditAction::kTab: return put_in(std::string(8 - position_ % 8, ' '));
    case EditAction::kToggleLegend: return EditStep{{}, EditOutcome::kToggleLegend};
    case EditAction::kBreak:
      position_ = length;
      return EditStep{{}, EditOutcome::kBreak};
    case EditAction::kBell: {
      EditStep step;
      step.change.bell = true;
      return step;
    }
    case EditAction::kLineFeed:
    case EditAction::kNothing:
    case EditAction::kIgnore: return EditStep{};
  }
  return EditStep{};
}

}  // namespace tankora
