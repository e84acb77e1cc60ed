#include "backends/terminal/session/terminal_replies.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace tankora {
namespace {

// No answer the program asks for has more parameters than this; the rest of a longer one is
// skipped unread, so that a flood in the form of an answer costs no more than its bytes.
constexpr std::size_t kMostParameters = 64;

std::vector<int> parameters_of(std::string_view text) {
  std::vector<int> values;
  std::size_t at = 0;
  while (at <= text.size() && values.size() < kMostParameters) {
    const std::size_t end = std::min(text.find(';', at), text.size());
    int value = 0;
    std::from_chars(text.data() + at, text.data() + end, value);
    values.push_back(value);
    at = end + 1;
  }
  return values;
}

void size_limit_by(PixelSize& size, PixelSize limit) {
  size.width = std::min(size.width, limit.width);
  size.height = std::min(size.height, limit.height);
}

// A control sequence: ESC [, parameter bytes, intermediate bytes, one final byte.
struct ControlSequence {
  std::string_view parameters;
  char final_byte = 0;
  std::size_t length = 0;  // 0: cut short
};

ControlSequence read_control_sequence(std::string_view bytes) {
  ControlSequence sequence;
  std::size_t at = 2;
  while (at < bytes.size() && bytes[at] >= 0x30 && bytes[at] <= 0x3F) ++at;
  sequence.parameters = bytes.substr(2, at - 2);
  while (at < bytes.size() && bytes[at] >= 0x20 && bytes[at] <= 0x2F) ++at;
  if (at >= bytes.size()) return sequence;
  sequence.final_byte = bytes[at];
  sequence.length = at + 1;
  return sequence;
}

// True when the sequence was an answer and has been noted.
bool note_control_sequence(const ControlSequence& sequence, TerminalReplies& replies) {
  std::string_view p = sequence.parameters;
  const bool private_marker = !p.empty() && p.front() == '?';
  if (private_marker) p.remove_prefix(1);
  const std::vector<int> values = parameters_of(p);
  switch (sequence.final_byte) {
    case 'c':
      if (!private_marker) return false;
      replies.device_attributes = true;
      for (std::size_t i = 1; i < values.size(); ++i) {
        if (values[i] == 4) replies.sixel = true;
      }
      return true;
    case 't': {
      if (private_marker || values.size() != 3) return false;
      const PixelSize size{values[2], values[1]};
      if (values[0] == 4) {
        if (plausible_area(size)) replies.text_area = size;
      } else if (values[0] == 6) {
        if (plausible_cell(size)) replies.cell = size;
      } else if (values[0] != 8) {
        return false;
      }
      return true;
    }
    case 'S': {
      // Item; status (0: success, anything else a failure); the values. Only item 2, the sixel
      // image's geometry, has a width and a height.
      if (!private_marker || values.size() < 2) return false;
      const PixelSize size = values.size() == 4 ? PixelSize{values[2], values[3]} : PixelSize{};
      if (values[0] == 2 && values[1] == 0 && plausible_area(size)) {
        if (replies.sixel_limit) {
          size_limit_by(*replies.sixel_limit, size);
        } else {
          replies.sixel_limit = size;
        }
      }
      return values[0] == 1 || values[0] == 2 || values[0] == 3;
    }
    case 'R':
      if (private_marker || values.size() != 2) return false;
      replies.cursor = PixelSize{values[1], values[0]};
      return true;
    default: return false;
  }
}

}  // namespace

std::string take_replies(std::string_view bytes, TerminalReplies& replies) {
  std::string keys;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::string_view rest = bytes.substr(at);
    if (rest.size() >= 2 && rest[0] == '\x1b' && rest[1] == '_') {
      // An application program command: the graphics answer, up to the string terminator.
      const std::size_t end = rest.find("\x1b\\");
      if (end == std::string_view::npos) {
        keys.append(rest);
        break;
      }
      const std::string_view body = rest.substr(2, end - 2);
      const std::string id = "Gi=" + std::to_string(kQueryImageId) + ";";
      const std::string frame = "Gi=" + std::to_string(kFrameQueryImageId) + ",r=1;";
      if (body.starts_with(id) && body.substr(id.size()) == "OK") replies.kitty_graphics = true;
      if (body.starts_with(frame) && body.substr(frame.size()) == "OK") replies.kitty_frames = true;
      at += end + 2;
      continue;
    }
    if (rest.size() >= 2 && rest[0] == '\x1b' && rest[1] == '[') {
      const ControlSequence sequence = read_control_sequence(rest);
      if (sequence.length == 0) {
        keys.append(rest);
        break;
      }
      if (!note_control_sequence(sequence, replies)) keys.append(rest.substr(0, sequence.length));
      at += sequence.length;
      continue;
    }
    keys.push_back(rest[0]);
    ++at;
  }
  return keys;
}

}  // namespace tankora
