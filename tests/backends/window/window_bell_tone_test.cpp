// The bell's tone: pitch, length, loudness and soft edges, at the usual device rates.

#include <gtest/gtest.h>

#include "support/unavailable.h"

#ifdef TANKORA_HAVE_WINDOW

#include <algorithm>
#include <cstdlib>

#include "backends/window/bell_tone.h"

namespace tankora {
namespace {

TEST(WindowBellTone, SquareWaveOfThePitchAndLengthWithSoftEdges) {
  for (int rate : {8000, 22050, 44100, 48000}) {
    SCOPED_TRACE(rate);
    const auto tone = make_bell_tone(rate);
    ASSERT_EQ(static_cast<long>(tone.size()), static_cast<long>(rate) * kBellMilliseconds / 1000);

    // The pitch from the sign changes: two per period.
    int changes = 0;
    for (std::size_t i = 1; i < tone.size(); ++i) {
      if ((tone[i] > 0) != (tone[i - 1] > 0)) ++changes;
    }
    const double seconds = kBellMilliseconds / 1000.0;
    const double frequency = changes / 2.0 / seconds;
    EXPECT_NEAR(frequency, kBellFrequency, kBellFrequency * 0.02);

    // Full level in the middle, silence at both ends, never beyond the level.
    int loudest = 0;
    for (auto s : tone) loudest = std::max(loudest, std::abs(int(s)));
    EXPECT_EQ(loudest, kBellAmplitude);
    EXPECT_LE(std::abs(int(tone.front())), kBellAmplitude / 20);
    EXPECT_LE(std::abs(int(tone.back())), kBellAmplitude / 20);
    // The ramp rises gradually: a tenth of the way into the fade it is still well below full.
    const std::size_t into_fade = static_cast<std::size_t>(rate) * kBellFadeMilliseconds / 10000;
    EXPECT_LT(std::abs(int(tone[into_fade])), kBellAmplitude / 4);
  }
}

}  // namespace
}  // namespace tankora

#else

TEST(WindowBellTone, NotBuilt) { TANKORA_UNAVAILABLE("the window backend is not built (SDL2 missing)"); }

#endif
