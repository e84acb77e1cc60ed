/*
 * Loads a folder of page files into memory once and then answers lookups from that copy. The load
 * walks the folder, turns each path into a "/"-joined key, and stores the bytes with a content
 * type chosen by the key's ending. Lookups only compare strings against those keys, so a file
 * changed on disk later is not seen until another load. A separate search finds the folder,
 * starting from the running program's own location.
 */
#include "backends/serve/page_files.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>
#include <vector>

namespace tankora {
namespace {

bool plain_name(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '.' || c == '_' || c == '-';
  });
}

// The path relative to the folder with "/" between its names, or nothing when a name is not
// plain.
std::optional<std::string> plain_relative(const std::filesystem::path& relative) {
  std::string joined;
  for (const std::filesystem::path& part : relative) {
    const std::string name = part.string();
    if (!plain_name(name)) return std::nullopt;
    if (!joined.empty()) joined += '/';
    joined += name;
  }
  return joined;
}

// An empty file gives an empty string, which differs from the nothing returned for one that cannot
// be opened.
std::optional<std::string> file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<PageFiles> PageFiles::load(const std::filesystem::path& folder,
                                         std::string& problem) {
  PageFiles page;
  std::size_t total = 0;
  std::error_code error;
  std::filesystem::recursive_directory_iterator walk(folder, error);
  if (error) {
    problem = folder.string() + ": " + error.message();
    return std::nullopt;
  }
  for (const std::filesystem::directory_entry& entry : walk) {
    const std::filesystem::path relative = entry.path().lexically_relative(folder);
    const std::optional<std::string> name = plain_relative(relative);
    // A refused folder name also rules out what lies beneath it, since each path below carries
    // that name: ".git/config" already fails at ".git".
    if (!name) {
      if (entry.is_directory()) walk.disable_recursion_pending();
      continue;
    }
    if (!entry.is_regular_file()) continue;
    std::optional<std::string> bytes = file_bytes(entry.path());
    if (!bytes) {
      problem = entry.path().string() + ": cannot be read";
      return std::nullopt;
    }
    // The size is added before the bytes are moved into the map below, which leaves them unusable
    // here.
    total += bytes->size();
    // The count is tested before the insertion, so 256 files fit and the next one fails the whole
    // load.
    if (page.files_.size() == kMostFiles || total > kMostBytes) {
      problem = folder.string() + ": more files than a page has";
      return std::nullopt;
    }
    page.files_.emplace(*name, PageFile{std::move(*bytes), page_file_type(*name)});
  }
  if (!page.files_.contains("index.html")) {
    problem = folder.string() + ": no index.html (the page is built by make web)";
    return std::nullopt;
  }
  return page;
}

// The pointer aims into the map and lasts only as long as this object. Keys have no leading slash,
// so "//page.js" looks up "/page.js" and finds nothing.
const PageFile* PageFiles::find(std::string_view request_path) const {
  if (!request_path.starts_with('/')) return nullptr;
  std::string_view name = request_path.substr(1);
  if (name.empty()) name = "index.html";
  const auto found = files_.find(name);
  return found == files_.end() ? nullptr : &found->second;
}

// The result views a string literal, so a PageFile can keep it without owning it. Matching is
// case-sensitive: "logo.PNG" gets the fallback type.
std::string_view page_file_type(std::string_view name) {
  constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".webmanifest", "application/manifest+json"},
      {".json", "application/json"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
  }};
  for (const auto& [ending, type] : kTypes) {
    if (name.ends_with(ending)) return type;
  }
  return "application/octet-stream";
}

std::optional<std::filesystem::path> find_page_folder() {
  std::error_code error;
  // The link names the running executable, so the working directory plays no part:
  // /usr/bin/tankora leads to /usr/share/tankora/page.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  const std::filesystem::path above = program.parent_path().parent_path();
  for (const std::filesystem::path& folder : {above / "share" / "tankora" / "page",
                                              above / "build-web"}) {
    if (std::filesystem::is_regular_file(folder / "index.html", error)) return folder;
  }
  return std::nullopt;
}

}  // namespace tankora
