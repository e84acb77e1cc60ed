/*
 * Edits one line, taking keys from the keyboard or bytes from redirected standard input. For each
 * key that acts, the editor changes the line, the view redraws it, and the step's outcome decides
 * whether to go on, return the line or end the program. Typed characters first gather in a group,
 * which goes into the line before any other key acts, so their order is kept.
 */
#include "entry/line_entry.h"

#include "platform/host.h"
#include "platform/process.h"
#include "core/run_end.h"
#include "screen/console.h"
#include "entry/editor_keys.h"
#include "entry/line_editor.h"
#include "entry/line_view.h"

namespace tankora {
namespace {

// Characters typed ahead are put into the line in groups of at most this many.
constexpr std::size_t kWaitingGroupSize = 16;

class LineEntry {
 public:
  explicit LineEntry(Console& console) : console_(console), view_(console) {}

  std::string from_keyboard() {
    Host& host = console_.host();
    host.keys_for(KeyUse::kNumberEntry);
    for (;;) {
      // With no key waiting, the group must be on screen before the wait; otherwise its redraw can
      // be put off.
      if (!host.key_waiting()) put_waiting_group();
      HostKey key;
      {
        // The mark lasts only for the wait, so its cell is restored before the view moves the
        // cursor.
        const CursorMark mark(console_, editor_.insert_mode());
        console_.present();
        key = host.next_key();
      }
      const EditorKey mapped = editor_key(key);
      if (mapped.action == EditAction::kIgnore) continue;
      if (mapped.action == EditAction::kType) {
        // A 17th character first sends the 16 held ones to the line, then starts a new group.
        if (group_.size() == kWaitingGroupSize) put_waiting_group();
        group_.push_back(static_cast<char>(mapped.code));
        continue;
      }
      put_waiting_group();
      if (act(mapped)) return editor_.line();
    }
  }

  std::string from_standard_input() {
    Process& process = console_.process();
    for (;;) {
      const std::optional<std::uint8_t> byte = process.read_stdin_byte();
      if (!byte) RaiseError(ErrorCode::kInputPastEndOfFile);
      const EditorKey key = editor_key_for_code(*byte);
      if (key.action == EditAction::kIgnore) continue;
      if (act(key)) return editor_.line();
    }
  }

 private:
  void show(const EditStep& step) {
    if (step.change.bell) console_.bell();
    view_.show(editor_, step.change);
  }

  void put_waiting_group() {
    if (group_.empty()) return;
    show(editor_.put_in(group_));
    group_.clear();
  }

  // Acts on one key; true when editing has ended.
  bool act(EditorKey key) {
    const EditStep step = editor_.handle(key);
    // Shown before the outcome is acted on, so the screen is current even when the step ends the
    // program.
    show(step);
    switch (step.outcome) {
      case EditOutcome::kGoOn: return false;
      case EditOutcome::kDone: return true;
      case EditOutcome::kToggleLegend:
        console_.set_key_legend(!console_.key_legend());
        return false;
      case EditOutcome::kBreak: BreakEnd();
    }
    return false;
  }

  Console& console_;
  LineEditor editor_;
  LineView view_;
  std::string group_;
};

}  // namespace

std::string edit_line(Console& console) {
  LineEntry entry(console);
  return console.process().stdin_redirected() ? entry.from_standard_input() : entry.from_keyboard();
}

}  // namespace tankora
