/*
 * Passes calls from C++ to JavaScript, most of them to the functions of Module.page. Bodies made
 * with EM_ASYNC_JS await a promise and hold the C++ caller until it settles; those made with EM_JS
 * run straight through. Text crosses as a pointer and a length, because a string_view need not end
 * in a zero byte.
 */
#include "backends/browser/web/page_calls.h"

#include <emscripten.h>

// The bodies are JavaScript, run inside the module, where `Module` is this module instance.

EM_JS(void, tankora_page_paint,
      (const std::uint8_t* bits, const char* text, int length, int use, int entries, int mark), {
  Module.page.paint(HEAPU8.subarray(bits, bits + 16000), UTF8ToString(text, length), use,
                    entries, mark);
});
EM_ASYNC_JS(int, tankora_page_lock_log, (), { return await Module.page.lockLog() ? 1 : 0; });
EM_JS(void, tankora_page_unlock_log, (), { Module.page.unlockLog(); });
EM_ASYNC_JS(void, tankora_page_wait_for_key, (), { await Module.page.keyWanted(); });
EM_ASYNC_JS(int, tankora_page_keep_log, (), { return await Module.page.keepLog(); });
EM_ASYNC_JS(int, tankora_page_append_served, (double figure, int date), {
  return await Module.page.appendServed(figure, date);
});
EM_JS(void, tankora_page_bell, (), { Module.page.bell(); });
// getMonth counts from 0, hence the + 1: 22 December 2026 gives 20260000 + 1200 + 22 = 20261222.
EM_JS(int, tankora_page_today, (), {
  const now = new Date();
  return now.getFullYear() * 10000 + (now.getMonth() + 1) * 100 + now.getDate();
});
EM_JS(void, tankora_page_write_console, (const char* text, int length), {
  console.error(UTF8ToString(text, length));
});

namespace tankora::page {

// The script gets a view of the module's memory, not a copy, so bits must point to at least 16000
// bytes, 200 rows of 80.
void paint(const std::uint8_t* bits, std::string_view text, int use, int entries, int mark) {
  tankora_page_paint(bits, text.data(), static_cast<int>(text.size()), use, entries, mark);
}
bool lock_log() { return tankora_page_lock_log() != 0; }
void unlock_log() { tankora_page_unlock_log(); }
void wait_for_key() { tankora_page_wait_for_key(); }
int keep_log() { return tankora_page_keep_log(); }
// The float widens to double without loss.
int append_served(float figure, int date) { return tankora_page_append_served(figure, date); }
void bell() { tankora_page_bell(); }
int today() { return tankora_page_today(); }
void sleep_milliseconds(int milliseconds) { emscripten_sleep(static_cast<unsigned>(milliseconds)); }
void write_console(std::string_view text) {
  tankora_page_write_console(text.data(), static_cast<int>(text.size()));
}

}  // namespace tankora::page
