#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tankora {

// How putting the written files into lasting storage went (Process::keep_files).
enum class KeepResult : std::uint8_t {
  kKept,
  kStorageFull,     // the storage has no room left (a browser's quota)
  kStorageRefused,  // the storage cannot be used or refused the write (private browsing)
};

// What counts as a redirected standard stream, "not the console". The display in use decides
// what the console is:
// - the terminal (kNotTheTerminal): its console is the terminal the program runs in, so every
//   stream that is not that terminal is redirected: a file, a pipe, /dev/null, another terminal
//   or device, a socket, a closed stream. `tankora </dev/null` is how a script says "no input";
// - the window and the page (kFileOrPipe): their console is the window, so only a file or a pipe
//   is redirected. A program started from a desktop menu has /dev/null as its input and a log
//   socket as its output, and that is no input given.
enum class RedirectionRule : std::uint8_t {
  kNotTheTerminal,
  kFileOrPipe,
};

// How an append made elsewhere went (Process::append_elsewhere).
struct ElsewhereAppend {
  bool elsewhere = false;   // false: the log is the working directory's own, appended here
  std::uint16_t error = 0;  // the error code the append there ended with; 0 when it was made
};

// The local calendar date.
struct CalendarDate {
  int year = 1980;
  int month = 1;  // 1-12
  int day = 1;    // 1-31
};

// What the program needs from the process it runs in, whatever shows its screen: the date, the
// standard streams and the pause before the end's key wait. A real run has one implementation for
// every display (backends/system); the tests have an in-memory one.
class Process {
 public:
  virtual ~Process() = default;

  virtual CalendarDate today() = 0;

  // Whether standard input and output count as redirected, by the rule of the display in use
  // (RedirectionRule above).
  virtual bool stdin_redirected() const = 0;
  virtual bool stdout_redirected() const = 0;
  // The next byte of redirected standard input, or nothing at its end.
  virtual std::optional<std::uint8_t> read_stdin_byte() = 0;

  // The short pause before the end's key wait.
  virtual void pause_briefly() = 0;
  // Writes text where the user sees it after the display is given back.
  virtual void write_stderr(std::string_view text) = 0;

  // Called once a file of the working directory has been written, before the file is closed:
  // makes what it now holds outlast the process. Files on disk already do, so a real run has
  // nothing to do; a browser tab copies the file into the browser's storage, which can be full
  // or refused. On a failure the storage still holds what it held before.
  virtual KeepResult keep_files() { return KeepResult::kKept; }

  // Called before an append opens a file of the working directory, and once it has closed it
  // again, whether it succeeded or failed. Files on disk need nothing here (the append locks
  // the file itself); a browser tab, whose working directory is a copy of the browser's
  // storage that other tabs write too, takes the storage's lock and brings its copy up to date
  // first, so that the append works on the stored log as it is at that moment. False when the
  // storage could not be read: the append is then refused, storage unchanged.
  virtual bool lock_files() { return true; }
  virtual void unlock_files() {}

  // Where the working directory's log is kept by another program (a page served by `tankora
  // --serve` keeps it in the served directory), appends the record there with today's date:
  // that program writes the line with the log's own code, under its lock, and the working
  // directory then holds the log as it stands after the append, for the read passes. By
  // default the log is the working directory's own and nothing happens here.
  virtual ElsewhereAppend append_elsewhere(float /*figure*/) { return {}; }
};

}  // namespace tankora
