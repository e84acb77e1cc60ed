#pragma once

#include <optional>
#include <string>
#include <string_view>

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
  // A string capability with two parameters filled in (cursor addressing). Only for a form that
  // takes_numbers(): the library would read a number given for a text parameter as a pointer.
  static std::string expand(const std::string& form, int first, int second);
  // Whether a capability's parameters are all numbers: no %s or %l, which take text, and no
  // conversion the library does not know.
  static bool takes_numbers(std::string_view form);

 private:
  explicit Terminfo(void* entry) : entry_(entry) {}
  void* entry_;  // the library's TERMINAL
};

}  // namespace tankora
