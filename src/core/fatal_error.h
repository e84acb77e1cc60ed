#pragma once

#include <cstdint>
#include <exception>
#include <optional>

#include "core/error_code.h"

namespace tankora {

// Where in the main routine the failing operation was called: a segment and the offset just
// after the call, printed as SSSS:OOOO.
struct ErrorLocation {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
  friend bool operator==(const ErrorLocation&, const ErrorLocation&) = default;
};

// A failure on its way to the end sequence. Value entry catches the two codes it turns into
// "Redo from start"; the main routine stamps the location of the call it was making; start-up
// catches everything else and ends the run.
class FatalError : public std::exception {
 public:
  explicit FatalError(ErrorCode code) : code_(code) {}
  ErrorCode code() const { return code_; }
  const std::optional<ErrorLocation>& location() const { return location_; }
  void set_location(ErrorLocation location) {
    if (!location_) location_ = location;
  }
  const char* what() const noexcept override { return "tankora run-time error"; }

 private:
  ErrorCode code_;
  std::optional<ErrorLocation> location_;
};

// Ctrl-C or Ctrl-Break during value entry: the break end.
struct BreakEndSignal {};
// The normal end after the farewell view.
struct NormalEndSignal {};

// The three ways to end a run. None returns; each unwinds to start-up, which runs the one end
// sequence after every open file has been closed by its owner's destructor.
[[noreturn]] void RaiseError(ErrorCode code);
[[noreturn]] void BreakEnd();
[[noreturn]] void EndProgram();

}  // namespace tankora
