#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tankora {

// One file of the page, held in memory with the type it is served as.
struct PageFile {
  std::string bytes;
  std::string_view type;
};

// The page's files as `make web` builds them (index.html, its scripts and style, the glue and
// the WebAssembly module, the service worker, manifest and icons), read once when the server
// starts. A request names one of them by its exact path or gets nothing: no part of a request
// ever reaches the file system, so ".." and encoded paths have nothing to climb.
class PageFiles {
 public:
  // Bounds on what is read, far above the page's own size.
  static constexpr std::size_t kMostFiles = 256;
  static constexpr std::size_t kMostBytes = std::size_t{64} << 20;

  // Reads every regular file under folder whose path is made of plain names (letters, digits,
  // ".", "_" and "-", not starting with "."); anything else there is left out. Nothing, with the
  // reason in problem, when the folder holds no index.html or more than the bounds.
  static std::optional<PageFiles> load(const std::filesystem::path& folder, std::string& problem);

  // The file a request path names: "/" is index.html, "/page.js" page.js, "/a/b.js" a/b.js.
  const PageFile* find(std::string_view request_path) const;
  std::size_t size() const { return files_.size(); }

 private:
  std::map<std::string, PageFile, std::less<>> files_;
};

// The Content-Type a page file is served with, by its name's ending.
std::string_view page_file_type(std::string_view name);

// Where the page is looked for, beside the program: the installed folder (bin/../share/tankora/
// page), then the folder `make web` fills beside the build folder (build/../build-web). The
// first that holds an index.html.
std::optional<std::filesystem::path> find_page_folder();

}  // namespace tankora
