#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "core/error_code.h"

namespace tankora {

// Where in the main routine the failing operation was called: a segment and the offset just
// after the call, printed as SSSS:OOOO.
struct ErrorLocation {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
  friend bool operator==(const ErrorLocation&, const ErrorLocation&) = default;
};

// What the operating system said about the failure behind an error, for one line in its own
// words on standard error after the report ("tankora: /home/user/car/mileage.dat: Permission
// denied"). The screen shows the report alone.
struct OsCause {
  std::string path;  // the file or directory concerned, as a full path where it is known
  int os_error = 0;  // the errno
  std::string note;  // what the program made of it, said before the system's words; may be empty
  friend bool operator==(const OsCause&, const OsCause&) = default;
};

// Every way a run can end. The kind decides which steps of the end sequence run.
enum class EndKind : std::uint8_t {
  kNormal,         // EndProgram after the farewell view
  kBreak,          // Ctrl-C or Ctrl-Break during value entry
  kError,          // RaiseError: a code, and the call site it was raised under
  kDisplayClosed,  // the user closed the window or the terminal hung up
  kUnseenBreak,    // Ctrl-C while the screen could not be shown (a terminal too small for it):
                   // the run ends at once, with "*Break*" on standard error only
};

// The one type that ends a run: thrown from wherever the run ends, it unwinds to start-up, which
// runs the end sequence once every open file has been closed by its owner's destructor. Value
// entry catches the two error codes it turns into "Redo from start"; the main routine stamps the
// location of the call it was making on an error passing through.
class RunEnd : public std::exception {
 public:
  static RunEnd normal() { return RunEnd(EndKind::kNormal); }
  static RunEnd break_end() { return RunEnd(EndKind::kBreak); }
  static RunEnd error(ErrorCode code) { return RunEnd(EndKind::kError, code); }
  static RunEnd error(ErrorCode code, OsCause cause) {
    RunEnd end(EndKind::kError, code);
    end.cause_ = std::move(cause);
    return end;
  }
  static RunEnd display_closed() { return RunEnd(EndKind::kDisplayClosed); }
  static RunEnd unseen_break() { return RunEnd(EndKind::kUnseenBreak); }

  EndKind kind() const { return kind_; }
  bool is_error() const { return kind_ == EndKind::kError; }
  bool is_error(ErrorCode code) const { return is_error() && code_ == code; }
  // The error's code; meaningful only for an error.
  ErrorCode code() const { return code_; }
  const std::optional<ErrorLocation>& location() const { return location_; }
  // The innermost call site names the error: a later stamp does not replace an earlier one.
  void set_location(ErrorLocation location) {
    if (!location_) location_ = location;
  }
  // The operating system's account of an error, when it has one.
  const std::optional<OsCause>& cause() const { return cause_; }
  const char* what() const noexcept override;

 private:
  explicit RunEnd(EndKind kind, ErrorCode code = ErrorCode::kOverflow) : kind_(kind), code_(code) {}

  EndKind kind_;
  ErrorCode code_;
  std::optional<ErrorLocation> location_;
  std::optional<OsCause> cause_;
};

// The three ways the program itself ends a run. None returns.
[[noreturn]] void RaiseError(ErrorCode code);
// An error the operating system reported: the cause goes with it to the end of the run.
[[noreturn]] void RaiseError(ErrorCode code, OsCause cause);
[[noreturn]] void BreakEnd();
[[noreturn]] void EndProgram();

}  // namespace tankora
