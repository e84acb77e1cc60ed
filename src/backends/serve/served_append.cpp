/*
 * Turns the body a page posts into a record and appends that record to the log. read_served_record
 * splits the body into its two fields and hands their texts to figure_of and date_of, which refuse
 * text that is not wholly a figure or a real date. append_served_record then runs the log's own
 * append under a process whose today is the record's date, and turns a RunEnd thrown on the way
 * into an AppendFailure.
 */
#include "backends/serve/served_append.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "core/decimal_to_single.h"
#include "core/messages.h"
#include "core/run_end.h"
#include "log/mileage_log.h"
#include "platform/date_only_process.h"

namespace tankora {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The figure's text as a single, or nothing when it is not a decimal number of the script's
// form or not a finite single.
std::optional<float> figure_of(std::string_view text, std::string& problem) {
  // Stands as the reason for every early return below, except that an overflow replaces it;
  // success clears it.
  problem = "the figure is not a number";
  std::size_t at = 0;
  const bool negative = at < text.size() && text[at] == '-';
  if (negative) ++at;
  std::uint64_t significand = 0;
  std::int64_t exponent = 0;
  int digits = 0;
  bool point = false;
  // Digits beyond the 19 that a significand holds only count for the magnitude; a script's
  // figure has at most 17.
  int kept = 0;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (!is_digit(c)) break;
    ++digits;
    if (kept < 19) {
      // Leading zeros take none of the 19 places: "0.05" ends with significand 5, exponent -2 and
      // one digit kept. Nineteen nines still fit in 64 unsigned bits.
      if (significand != 0 || c != '0') ++kept;
      significand = significand * 10 + static_cast<std::uint64_t>(c - '0');
      if (point) --exponent;
    } else if (!point) {
      // A dropped digit before the point still makes the number ten times larger; one dropped
      // after the point leaves the exponent alone.
      ++exponent;
    }
  }
  if (digits == 0) return std::nullopt;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    bool down = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) down = text[at++] == '-';
    std::int64_t written = 0;
    int exponent_digits = 0;
    for (; at < text.size() && is_digit(text[at]); ++at, ++exponent_digits) {
      // The value stops growing at six digits, so a long exponent cannot overflow, while the loop
      // still walks over the digits that remain.
      if (written < 100000) written = written * 10 + (text[at] - '0');
    }
    if (exponent_digits == 0) return std::nullopt;
    exponent += down ? -written : written;
  }
  // Catches what stopped the loops early, such as a second point or a percent escape: nothing here
  // decodes the body.
  if (at != text.size()) return std::nullopt;
  // "-29.5" arrives here as 295 and -1, with the sign held apart until the return.
  const SingleConversion single = decimal_to_single(significand, exponent);
  if (single.overflow) {
    problem = "the figure is beyond the range of the log's numbers";
    return std::nullopt;
  }
  problem.clear();
  return negative ? -single.value : single.value;
}

bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

std::optional<CalendarDate> date_of(std::string_view text) {
  // The length is checked first, so the fixed positions read below all exist.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    if (!is_digit(text[i])) return std::nullopt;
  }
  const auto number = [&](std::size_t from, std::size_t count) {
    int value = 0;
    for (std::size_t i = from; i < from + count; ++i) value = value * 10 + (text[i] - '0');
    return value;
  };
  const CalendarDate date{number(0, 4), number(5, 2), number(8, 2)};
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month has to be in range before it indexes kDays. Year 0000 is refused too.
  if (date.year < 1 || date.month < 1 || date.month > 12 || date.day < 1) return std::nullopt;
  // 2027-02-29 is refused against 28 days, while 2028-02-29 passes against 29.
  const int days = kDays[date.month - 1] + (date.month == 2 && leap(date.year) ? 1 : 0);
  if (date.day > days) return std::nullopt;
  return date;
}

// A process whose calendar shows the page's date.
class PageDatedProcess final : public DateOnlyProcess {
 public:
  explicit PageDatedProcess(CalendarDate date) : date_(date) {}
  CalendarDate today() override { return date_; }

 private:
  CalendarDate date_;
};

}  // namespace

std::optional<ServedRecord> read_served_record(std::string_view body, std::string& problem) {
  std::optional<std::string_view> figure_text;
  std::optional<std::string_view> date_text;
  while (true) {
    const std::size_t amp = body.find('&');
    const std::string_view field = body.substr(0, amp);
    const std::size_t equals = field.find('=');
    const std::string_view name = field.substr(0, equals);
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view() : field.substr(equals + 1);
    std::optional<std::string_view>* slot = name == "figure" ? &figure_text
                                            : name == "date" ? &date_text
                                                             : nullptr;
    // A repeated field is refused rather than overwritten. An empty body or a trailing "&" leaves
    // a field with no name, which is refused here as well.
    if (!slot || equals == std::string_view::npos || slot->has_value()) {
      problem = "the record is sent as figure=...&date=yyyy-mm-dd and nothing else";
      return std::nullopt;
    }
    *slot = value;
    if (amp == std::string_view::npos) break;
    body.remove_prefix(amp + 1);
  }
  // Reached with one field missing when the body holds only the other, as in "figure=29.5".
  if (!figure_text || !date_text) {
    problem = "the record is sent as figure=...&date=yyyy-mm-dd and nothing else";
    return std::nullopt;
  }
  ServedRecord record;
  const std::optional<float> figure = figure_of(*figure_text, problem);
  if (!figure) return std::nullopt;
  record.figure = *figure;
  const std::optional<CalendarDate> date = date_of(*date_text);
  if (!date) {
    problem = "the date is not a calendar day written yyyy-mm-dd";
    return std::nullopt;
  }
  record.date = *date;
  return record;
}

std::optional<AppendFailure> append_served_record(const ServedRecord& record) {
  PageDatedProcess process(record.date);
  try {
    MileageLog log(process);
    log.append_record(record.figure);
  } catch (const RunEnd& end) {
    // A RunEnd that is no error still means the append did not finish, so it is reported as a
    // failure too, under kDeviceIoError.
    std::string reason(end.is_error() ? message_text(end.code()) : "the append did not end");
    if (end.cause()) {
      const OsCause& cause = *end.cause();
      reason += ": " + cause.path;
      if (!cause.note.empty()) reason += ": " + cause.note;
      reason += std::string(": ") + std::strerror(cause.os_error);
    }
    return AppendFailure{end.is_error() ? end.code() : ErrorCode::kDeviceIoError, reason};
  }
  return std::nullopt;
}

}  // namespace tankora
