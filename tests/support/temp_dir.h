#pragma once

#include <filesystem>
#include <string>

namespace tankora::testing {

// A fresh temporary directory made the working directory for the test's lifetime; the previous
// working directory and the removal of the folder come back at the end.
class TempWorkingDir {
 public:
  TempWorkingDir();
  ~TempWorkingDir();
  TempWorkingDir(const TempWorkingDir&) = delete;
  TempWorkingDir& operator=(const TempWorkingDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The bytes of a file in the directory ("" when it is missing).
  std::string read(const std::string& name) const;
  void write(const std::string& name, const std::string& bytes) const;

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

}  // namespace tankora::testing
