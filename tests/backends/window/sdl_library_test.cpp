// SDL is found at run time: a missing library and one without SDL's functions are told in
// words for the notice; SDL's own library gives a complete table.

#include <gtest/gtest.h>

#ifdef TANKORA_HAVE_WINDOW

#include <string>

#include "backends/window/sdl_library.h"
#include "support/unavailable.h"

namespace tankora {
namespace {

TEST(SdlLibrary, AMissingLibraryIsToldInWords) {
  std::string why_not;
  EXPECT_FALSE(load_sdl_table("libtankora-absent-2.0.so.0", why_not).has_value());
  EXPECT_NE(why_not.find("libtankora-absent-2.0.so.0"), std::string::npos) << why_not;
  EXPECT_NE(why_not.find("cannot open shared object file"), std::string::npos) << why_not;
}

TEST(SdlLibrary, ALibraryWithoutSdlsFunctionsIsRefused) {
  std::string why_not;
  EXPECT_FALSE(load_sdl_table("libm.so.6", why_not).has_value());
  EXPECT_EQ(why_not, "libm.so.6 has no SDL_GetError");
}

TEST(SdlLibrary, SdlItselfGivesEveryFunction) {
  std::string why_not;
  const std::optional<SdlLibrary> table = load_sdl_table(kSdlLibraryName, why_not);
  if (!table && why_not.find("cannot open") != std::string::npos) {
    TANKORA_UNAVAILABLE("SDL2's runtime library is not installed: " + why_not);
  }
  ASSERT_TRUE(table.has_value()) << why_not;
#define TANKORA_SDL_CHECK(name) EXPECT_NE(table->name, nullptr) << "SDL_" #name;
  TANKORA_SDL_FUNCTIONS(TANKORA_SDL_CHECK)
#undef TANKORA_SDL_CHECK
}

}  // namespace
}  // namespace tankora

#endif  // TANKORA_HAVE_WINDOW
