#pragma once

#include <optional>
#include <string>

namespace tankora {

// The terminfo database, read through the system's terminfo library. One entry is loaded at a
// time, by one owner; the library's own state lives only as long as the Terminfo object.
class Terminfo {
 public:
  // The entry for a terminal type; nothing when the database has none (or there is no
  // database). Nothing is written anywhere when it fails.
  static std::optional<Terminfo> load(const std::string& terminal_type);
  ~Terminfo();
  Terminfo(Terminfo&& other) noexcept;
  Terminfo& operator=(Terminfo&&) = delete;
  Terminfo(const Terminfo&) = delete;
  Terminfo& operator=(const Terminfo&) = delete;

  // A string capability by its short name, without padding delays (no terminal this program
  // meets needs them); nothing when the entry lacks it or cancels it.
  std::optional<std::string> text(const char* name) const;
  // A string capability with two parameters filled in (cursor addressing).
  static std::string expand(const std::string& form, int first, int second);

 private:
  explicit Terminfo(void* entry) : entry_(entry) {}
  void* entry_;  // the library's TERMINAL
};

}  // namespace tankora
