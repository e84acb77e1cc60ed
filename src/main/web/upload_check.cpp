// The page's check of a log the user hands in (app/log_check.h), called by the page like the
// functions of backends/browser/web/page_exports.cpp and under the same rule: none of them may
// suspend. It lives here, above the backends, for the check is the next run's own results step.

#include <emscripten.h>

#include "app/log_check.h"
#include "backends/browser/web/browser_process.h"
#include "backends/browser/web/page_numbers.h"
#include "core/messages.h"

namespace {

constexpr const char* kUploadFolder = "/upload";

namespace numbers = tankora::page_numbers;
using Problem = tankora::LogVerdict::Problem;

// The page reads the check's problem by these numbers.
static_assert(static_cast<int>(Problem::kNone) == numbers::kTaken);
static_assert(static_cast<int>(Problem::kRunError) == numbers::kRunError);
static_assert(static_cast<int>(Problem::kTripNotRead) == numbers::kTripNotRead);

// The last check's verdict, which the page reads through the calls below.
tankora::LogVerdict& last_verdict() {
  static tankora::LogVerdict verdict;
  return verdict;
}

}  // namespace

extern "C" {

// Where the page puts a log the user hands in, for the check: a folder of its own, so that the
// working copy stays untouched until the log is taken.
EMSCRIPTEN_KEEPALIVE const char* tankora_upload_folder() { return kUploadFolder; }

// Tries the mileage.dat in the upload folder as the next run would use it (check_log_in; the
// trial appends to that copy). Answers the problem (LogVerdict::Problem as a number); the line
// to blame, the records the file holds and the message of a run's error then come from the
// calls below.
EMSCRIPTEN_KEEPALIVE int tankora_check_upload() {
  tankora::BrowserProcess process;
  tankora::LogVerdict& verdict = last_verdict();
  verdict = tankora::check_log_in(kUploadFolder, process);
  return static_cast<int>(verdict.problem);
}
EMSCRIPTEN_KEEPALIVE int tankora_upload_line() { return last_verdict().line; }
EMSCRIPTEN_KEEPALIVE int tankora_upload_records() {
  return static_cast<int>(last_verdict().records);
}
EMSCRIPTEN_KEEPALIVE const char* tankora_upload_error() {
  return tankora::message_text(last_verdict().error).data();
}

}  // extern "C"
