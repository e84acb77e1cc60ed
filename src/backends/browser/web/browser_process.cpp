#include "backends/browser/web/browser_process.h"

#include "backends/browser/web/page_calls.h"
#include "backends/browser/web/page_numbers.h"
#include "core/error_code.h"
#include "core/messages.h"

namespace tankora {
namespace {

// As long as the native pause: keys typed just before "Hit any key" are still discarded.
constexpr int kPauseMilliseconds = 50;

}  // namespace

CalendarDate BrowserProcess::today() {
  const int date = page::today();
  return CalendarDate{date / 10000, date / 100 % 100, date % 100};
}

void BrowserProcess::pause_briefly() { page::sleep_milliseconds(kPauseMilliseconds); }

void BrowserProcess::write_stderr(std::string_view text) {
  if (!text.empty()) page::write_console(text);
}

KeepResult BrowserProcess::keep_files() {
  switch (page::keep_log()) {
    case page_numbers::kKept: return KeepResult::kKept;
    case page_numbers::kStorageFull: return KeepResult::kStorageFull;
    default: return KeepResult::kStorageRefused;
  }
}

static_assert(static_cast<int>(ErrorCode::kDeviceUnavailable) == page_numbers::kServedUnreachable);

ElsewhereAppend BrowserProcess::append_elsewhere(float figure) {
  const int answer = page::append_served(figure, page::today());
  if (answer == page_numbers::kAppendHere) return {};
  if (answer == page_numbers::kAppendedElsewhere) return {true, 0};
  // The server's word for its error, where it is one of the program's own.
  const auto code = static_cast<ErrorCode>(answer);
  const bool known = answer > 0 && answer < 256 &&
                     message_text(code) != message_text(std::uint16_t{0});
  return {true, static_cast<std::uint16_t>(known ? code : ErrorCode::kDeviceUnavailable)};
}

bool BrowserProcess::lock_files() { return page::lock_log(); }

void BrowserProcess::unlock_files() { page::unlock_log(); }

}  // namespace tankora
