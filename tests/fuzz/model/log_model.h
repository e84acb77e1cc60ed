#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/error_code.h"

namespace tankora::fuzz {

// One field as the log's reading rules collect it, kept whole.
struct ModelField {
  std::string collected;
  bool quoted = false;  // a text field read between double quotes
};

// A read pass over a whole file worked out from the reading rules on a string held in memory,
// with unbounded fields: the fuzzers' oracle for the real reader, which reads through a 512-byte
// buffer and keeps bounded summaries of long fields.
class ModelLog {
 public:
  explicit ModelLog(std::string bytes) : bytes_(std::move(bytes)) {}

  // True when no byte is left before the end of the data or a 1A byte.
  bool end_of_file();
  // The collected number field, then the text field; nothing when the data ends before a field
  // starts ("Input past end of file").
  std::optional<ModelField> read_number_field();
  std::optional<ModelField> read_text_field();

 private:
  std::optional<unsigned char> next();
  void put_back();
  void collect(ModelField& field, bool number, unsigned char first);
  void tail_step();

  std::string bytes_;
  std::size_t at_ = 0;
  bool at_end_ = false;
  bool delivered_ = false;
};

// The value of a text field (leading blanks, tabs and LFs dropped; quoted part, or trailing
// blanks removed), cut to the first max_length bytes as the reader keeps it.
std::string model_text_value(const ModelField& field, std::size_t max_length);

}  // namespace tankora::fuzz
