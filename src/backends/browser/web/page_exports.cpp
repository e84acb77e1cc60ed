// The functions the page script calls. They run while the program is suspended in a key wait
// or a storage wait, so none of them may suspend in turn, and the page calls them directly
// (not through ccall, which would take the suspended run for their own).

#include <emscripten.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "backends/browser/browser_keys.h"
#include "backends/browser/web/browser_process.h"
#include "backends/browser/web/key_channel.h"
#include "backends/browser/web/page_numbers.h"
#include "backends/window/bell_tone.h"
#include "backends/window/window_scale.h"
#include "core/messages.h"

namespace {

constexpr std::size_t kTextSize = 32;

// What the page and the module hand each other, for the page's whole life.
struct PageExchange {
  // Where the page writes a key event's `key` name and `code` before it calls tankora_key.
  char key_name[kTextSize] = {};
  char key_code[kTextSize] = {};
  std::vector<std::int16_t> bell_samples;
};

PageExchange& exchange() {
  static PageExchange page;
  return page;
}

namespace numbers = tankora::page_numbers;
// The page shapes its free-size screen by the same slack as the whole factors.
static_assert(tankora::kShapeSlackPercent == numbers::kShapeSlackPercent);

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE char* tankora_key_name_buffer() { return exchange().key_name; }
EMSCRIPTEN_KEEPALIVE char* tankora_key_code_buffer() { return exchange().key_code; }
EMSCRIPTEN_KEEPALIVE int tankora_key_text_size() { return static_cast<int>(kTextSize); }

// One keydown or keyup: `character` is the key's one code point, or 0 when the name buffer
// holds a key name; `flags` are the page's key flags. Answers with the page's answer bits.
EMSCRIPTEN_KEEPALIVE int tankora_key(int character, int flags) {
  tankora::DomKeyEvent event;
  event.character = static_cast<char32_t>(character);
  const PageExchange& page = exchange();
  event.name = character == 0 ? std::string_view(page.key_name, strnlen(page.key_name, kTextSize))
                              : std::string_view();
  event.code = std::string_view(page.key_code, strnlen(page.key_code, kTextSize));
  event.shift = (flags & numbers::kKeyShift) != 0;
  event.ctrl = (flags & numbers::kKeyCtrl) != 0;
  event.alt = (flags & numbers::kKeyAlt) != 0;
  event.alt_graph = (flags & numbers::kKeyAltGraph) != 0;
  event.meta = (flags & numbers::kKeyMeta) != 0;
  event.repeat = (flags & numbers::kKeyRepeat) != 0;

  tankora::KeyChannel& channel = tankora::KeyChannel::of_page();
  std::vector<tankora::HostKey> keys;
  bool prevent = true;
  if ((flags & numbers::kKeyDown) != 0) {
    if (tankora::belongs_to_browser(event)) return channel.empty() ? 0 : numbers::kAnswerQueued;
    prevent = channel.decoder().key_down(event, keys);
  } else {
    channel.decoder().key_up(event, keys);
  }
  // A press that stands for keys is the browser's when the waiting screen takes none of them.
  bool taken = keys.empty();
  for (const tankora::HostKey& key : keys) {
    if (!tankora::program_takes(key, channel.use())) continue;
    channel.push(key);
    taken = true;
  }
  return (prevent && taken ? numbers::kAnswerPrevent : 0) |
         (channel.empty() ? 0 : numbers::kAnswerQueued);
}

EMSCRIPTEN_KEEPALIVE void tankora_focus_lost() {
  tankora::KeyChannel::of_page().decoder().focus_lost();
}

EMSCRIPTEN_KEEPALIVE void tankora_discard_keys() { tankora::KeyChannel::of_page().clear(); }

// The window's enlargement rule for a drawable of width x height device pixels: the factors
// as x * kScaleBase + y.
EMSCRIPTEN_KEEPALIVE int tankora_scale(int width, int height) {
  const tankora::ScalePair pair = tankora::choose_scale(width, height);
  return pair.x * numbers::kScaleBase + pair.y;
}

// The window's bell tone at the page's audio rate; tankora_bell_length samples.
EMSCRIPTEN_KEEPALIVE const std::int16_t* tankora_bell_tone(int sample_rate) {
  std::vector<std::int16_t>& samples = exchange().bell_samples;
  samples = tankora::make_bell_tone(sample_rate > 0 ? sample_rate : 48000);
  return samples.data();
}
EMSCRIPTEN_KEEPALIVE int tankora_bell_length() {
  return static_cast<int>(exchange().bell_samples.size());
}

// The message a refused store of the log gets, as an append would report it: full storage, or
// any other outcome refused storage.
EMSCRIPTEN_KEEPALIVE const char* tankora_storage_message(int outcome) {
  const tankora::ErrorCode code = outcome == numbers::kStorageFull
                                      ? tankora::ErrorCode::kDiskFull
                                      : tankora::ErrorCode::kPermissionDenied;
  return tankora::message_text(code).data();
}

}  // extern "C"
