#include "backends/serve/page_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace tankora {
namespace {

using testing::TempWorkingDir;

TEST(PageFiles, HoldsThePlainNamedFilesOfTheFolder) {
  TempWorkingDir dir;
  dir.write("index.html", "<!DOCTYPE html>");
  dir.write("tankora.wasm", std::string("\0asm", 4));
  dir.write(".hidden", "secret");
  dir.write("two words.js", "x");
  std::filesystem::create_directory(dir.path() / "modules");
  dir.write("modules/keys.mjs", "export {};");
  std::filesystem::create_directory(dir.path() / ".git");
  dir.write(".git/config", "secret");
  std::filesystem::create_symlink("/etc/hostname", dir.path() / "link");
  std::filesystem::create_directory_symlink("/etc", dir.path() / "etc");

  std::string problem;
  const std::optional<PageFiles> page = PageFiles::load(dir.path(), problem);
  ASSERT_TRUE(page) << problem;
  ASSERT_TRUE(page->find("/"));
  EXPECT_EQ(page->find("/")->bytes, "<!DOCTYPE html>");
  EXPECT_EQ(page->find("/")->type, "text/html; charset=utf-8");
  ASSERT_TRUE(page->find("/tankora.wasm"));
  EXPECT_EQ(page->find("/tankora.wasm")->bytes.size(), 4U);
  EXPECT_EQ(page->find("/tankora.wasm")->type, "application/wasm");
  ASSERT_TRUE(page->find("/modules/keys.mjs"));
  EXPECT_EQ(page->find("/modules/keys.mjs")->type, "text/javascript; charset=utf-8");
  for (const char* absent : {"/.hidden", "/two words.js", "/two%20words.js", "/.git/config",
                             "/etc/hostname", "/etc/passwd", "/modules", "/modules/",
                             "/modules/../index.html", "index.html", ""}) {
    SCOPED_TRACE(absent);
    EXPECT_EQ(page->find(absent), nullptr);
  }
  // The symbolic link to a file is a file of the folder as its owner put it there.
  EXPECT_NE(page->find("/link"), nullptr);
}

TEST(PageFiles, RefusesAFolderWithoutThePage) {
  TempWorkingDir dir;
  dir.write("page.js", "x");
  std::string problem;
  EXPECT_FALSE(PageFiles::load(dir.path(), problem));
  EXPECT_NE(problem.find("index.html"), std::string::npos);
  EXPECT_FALSE(PageFiles::load(dir.path() / "missing", problem));
}

TEST(PageFiles, TypesFollowTheEnding) {
  EXPECT_EQ(page_file_type("sw.js"), "text/javascript; charset=utf-8");
  EXPECT_EQ(page_file_type("page.css"), "text/css; charset=utf-8");
  EXPECT_EQ(page_file_type("manifest.webmanifest"), "application/manifest+json");
  EXPECT_EQ(page_file_type("icon-192.png"), "image/png");
  EXPECT_EQ(page_file_type("README"), "application/octet-stream");
}

}  // namespace
}  // namespace tankora
