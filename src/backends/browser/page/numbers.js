// The numbers the page and the program hand each other. The only place they are written: the
// build makes the program's header of them (cmake/page_numbers.cmake), and a test holds them
// against the program's own enums (KeyUse, LogVerdict::Problem).

// tankora_scale's answer: the factors as x * SCALE_BASE + y.
export const SCALE_BASE = 65536;
// tankora_key flags and answers.
export const KEY_DOWN = 1;
export const KEY_SHIFT = 2;
export const KEY_CTRL = 4;
export const KEY_ALT = 8;
export const KEY_ALT_GRAPH = 16;
export const KEY_META = 32;
export const KEY_REPEAT = 64;
export const ANSWER_PREVENT = 1;
export const ANSWER_QUEUED = 2;
// keepLog answers, as BrowserProcess::keep_files reads them, and tankora_storage_message's.
export const KEPT = 0;
export const STORAGE_FULL = 1;
export const STORAGE_REFUSED = 2;
// What the program's key waits are for (KeyUse in platform/host.h).
export const USE_KEY_WAIT = 0;
export const USE_NUMBER_ENTRY = 1;
export const USE_ANY_KEY = 2;
// LogVerdict::Problem (app/log_check.h).
export const TAKEN = 0;
export const RUN_ERROR = 1;
export const TRIP_NOT_READ = 2;
// How far from 4:3 the screen's shape may be, in percent (kShapeSlackPercent, scale_pair.h).
export const SHAPE_SLACK_PERCENT = 5;
// appendServed answers, as BrowserProcess::append_elsewhere reads them: the log is this tab's
// own (append it here), or the served one was appended; any other answer is the error code the
// served append ended with, SERVED_UNREACHABLE ("Device unavailable") when there was no answer.
export const APPEND_HERE = 0;
export const APPENDED_ELSEWHERE = 1;
export const SERVED_UNREACHABLE = 68;
