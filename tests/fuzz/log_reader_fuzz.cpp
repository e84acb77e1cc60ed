// Arbitrary bytes as mileage.dat, read the ways the results view reads it: a loop of the
// end-of-file test and a read until the data ends or an error is raised, the read being read
// record or read figures (the fast batch of written lines, in batches of several sizes); and one
// read record without a test. Every step must agree with a model of the reading rules that holds
// the whole file and every field in memory and reads each number field with the number model
// (model/number_model.h), not with the program's reader; the only errors are "Input past end of
// file", "Overflow" and "Type mismatch". The batch passes must also give what the record pass
// gives, figure for figure, with the same end. Each field's compact summary must also read, with
// the program's reader, as the whole field does.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "backends/headless/headless_host.h"
#include "log/log_record.h"
#include "log/mileage_log.h"
#include "log/number_field_text.h"
#include "log/text_field_value.h"
#include "model/log_model.h"
#include "model/number_model.h"
#include "core/run_end.h"
#include "core/number_text.h"

using namespace tankora;
using namespace tankora::fuzz;

namespace {

// What one read record gave: a record, or the code it raised.
struct Step {
  bool raised = false;
  ErrorCode code = ErrorCode::kDeviceIoError;
  float figure = 0;
  std::string date;
};

std::string describe(const Step& s) {
  if (s.raised) return "error " + std::to_string(static_cast<int>(s.code));
  char text[64];
  std::snprintf(text, sizeof text, "record %.9g ", static_cast<double>(s.figure));
  return text + printable(s.date);
}

bool same(const Step& a, const Step& b) {
  if (a.raised != b.raised) return false;
  if (a.raised) return a.code == b.code;
  return std::memcmp(&a.figure, &b.figure, sizeof a.figure) == 0 && a.date == b.date;
}

Step raised(ErrorCode code) { return {true, code, 0, {}}; }

// The compact form of a number field stands for the whole field.
void check_compact_form(const std::string& collected) {
  NumberFieldText compact(0);
  compact.append(collected);
  const NumberReading whole = read_number(collected);
  const NumberReading summary = read_number(compact.text());
  const auto detail = [&] {
    return printable(collected) + " compact " + printable(compact.text());
  };
  FUZZ_CHECK(whole.status == summary.status, detail());
  FUZZ_CHECK(std::memcmp(&whole.value, &summary.value, sizeof whole.value) == 0, detail());
}

Step model_read_record(ModelLog& model) {
  const std::optional<ModelField> number = model.read_number_field();
  if (!number) return raised(ErrorCode::kInputPastEndOfFile);
  check_compact_form(number->collected);
  const NumberReading reading = model_read_number(number->collected);
  if (reading.status == NumberStatus::kOverflow) return raised(ErrorCode::kOverflow);
  if (reading.status == NumberStatus::kTypeMismatch) return raised(ErrorCode::kTypeMismatch);
  const std::optional<ModelField> text = model.read_text_field();
  if (!text) return raised(ErrorCode::kInputPastEndOfFile);
  return {false, ErrorCode::kDeviceIoError, reading.value,
          model_text_value(*text, TextFieldValue::kMaxLength)};
}

Step real_read(MileageLog& log) {
  try {
    const LogRecord record = log.read_record();
    return {false, ErrorCode::kDeviceIoError, record.figure, record.date};
  } catch (const RunEnd& error) {
    return raised(error.code());
  }
}

void check_step(const Step& got, const Step& want, const std::string& data, int index) {
  const auto detail = [&] {
    return "file " + printable(data.substr(0, 200)) + " (" +
                             std::to_string(data.size()) + " bytes), record " +
                             std::to_string(index) + ": reader " + describe(got) + ", model " +
                             describe(want);
  };
  FUZZ_CHECK(!got.raised || got.code == ErrorCode::kInputPastEndOfFile ||
                 got.code == ErrorCode::kOverflow || got.code == ErrorCode::kTypeMismatch,
             detail());
  FUZZ_CHECK(same(got, want), detail());
}

// What a whole pass met, one step per record and the last one the error, if any.
using Steps = std::vector<Step>;

void check_end_test(MileageLog& log, ModelLog& model, const std::string& bytes, int index,
                    bool& ended) {
  const bool want_end = model.end_of_file();
  const bool got_end = log.end_of_file();
  FUZZ_CHECK(got_end == want_end, "end-of-file test at record " + std::to_string(index) +
                                      " of " + printable(bytes.substr(0, 200)));
  ended = got_end;
  // Every record consumes at least one byte, so the loop ends.
  FUZZ_CHECK(static_cast<std::size_t>(index) <= bytes.size(), "more records than bytes");
}

// One pass of read record: open, then the end-of-file test and a read until either ends it.
Steps record_pass(MileageLog& log, const std::string& bytes) {
  ModelLog model(bytes);
  Steps steps;
  log.open_for_reading();
  for (int index = 0;; ++index) {
    bool ended = false;
    check_end_test(log, model, bytes, index, ended);
    if (ended) break;
    const Step got = real_read(log);
    check_step(got, model_read_record(model), bytes, index);
    steps.push_back(got);
    if (got.raised) return steps;  // the read closed the log before raising
  }
  log.close();
  return steps;
}

// One pass of read figures in batches of `size`: each figure as the model reads its record,
// without the date, and the error, if any, where the model meets it.
Steps batch_pass(MileageLog& log, const std::string& bytes, std::size_t size) {
  ModelLog model(bytes);
  Steps steps;
  std::vector<float> figures(size);
  log.open_for_reading();
  for (int index = 0;;) {
    bool ended = false;
    check_end_test(log, model, bytes, index, ended);
    if (ended) break;
    std::size_t read = 0;
    try {
      read = log.read_figures(figures);
    } catch (const RunEnd& error) {
      Step want = model_read_record(model);
      check_step(raised(error.code()), want, bytes, index);
      steps.push_back(raised(error.code()));
      return steps;
    }
    FUZZ_CHECK(read >= 1 && read <= size, "a batch of " + std::to_string(read));
    for (std::size_t i = 0; i < read; ++i, ++index) {
      Step want = model_read_record(model);
      want.date.clear();
      const Step got{false, ErrorCode::kDeviceIoError, figures[i], {}};
      check_step(got, want, bytes, index);
      steps.push_back(got);
    }
  }
  log.close();
  return steps;
}

// The batch pass gives the record pass's figures and end.
void check_same_passes(Steps records, const Steps& batches, const std::string& bytes,
                       std::size_t size) {
  for (Step& step : records) step.date.clear();
  FUZZ_CHECK(records.size() == batches.size(),
             "batches of " + std::to_string(size) + " met " + std::to_string(batches.size()) +
                 " records, read record " + std::to_string(records.size()) + " in " +
                 printable(bytes.substr(0, 200)));
  for (std::size_t i = 0; i < records.size(); ++i) {
    FUZZ_CHECK(same(records[i], batches[i]),
               "record " + std::to_string(i) + ": read record " + describe(records[i]) +
                   ", batches of " + std::to_string(size) + " " + describe(batches[i]));
  }
}

// The pass for the first record alone: one read without a test.
void first_record_pass(MileageLog& log, const std::string& bytes) {
  ModelLog model(bytes);
  log.open_for_reading();
  const Step got = real_read(log);
  check_step(got, model_read_record(model), bytes, 0);
  log.close();
}

void write_log(const std::string& data) {
  std::ofstream out("mileage.dat", std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  if (!out) std::abort();
}

}  // namespace

namespace {

// Each fuzzing process works in a private temporary directory, since the log is always
// mileage.dat in the working directory; it goes again when the process ends normally. It is
// entered at the first input rather than at start-up, so that a parent process that only runs
// fuzzing jobs (-jobs) keeps its own working directory for their logs. Corpus paths given to the
// fuzzer must be absolute.
std::filesystem::path private_directory;

void remove_private_directory() {
  std::error_code ignored;
  std::filesystem::remove_all(private_directory, ignored);
}

void enter_private_directory() {
  if (!private_directory.empty()) return;
  std::string pattern = (std::filesystem::temp_directory_path() / "tankora-fuzz-log-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr || chdir(pattern.c_str()) != 0) std::abort();
  private_directory = pattern;
  std::atexit(remove_private_directory);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  enter_private_directory();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  write_log(bytes);
  HeadlessHost host;
  MileageLog log(host);

  const Steps records = record_pass(log, bytes);
  for (const std::size_t size : {std::size_t{1}, std::size_t{3}, std::size_t{64}}) {
    check_same_passes(records, batch_pass(log, bytes, size), bytes, size);
  }
  first_record_pass(log, bytes);
  return 0;
}
