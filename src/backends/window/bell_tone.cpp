#include "backends/window/bell_tone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tankora {

std::vector<std::int16_t> make_bell_tone(int sample_rate) {
  const long count = static_cast<long>(sample_rate) * kBellMilliseconds / 1000;
  const long fade = std::max(1L, static_cast<long>(sample_rate) * kBellFadeMilliseconds / 1000);
  std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
  for (long n = 0; n < count; ++n) {
    // The phase is computed from the sample number, not accumulated, so that a rate that is not
    // a multiple of the frequency does not drift.
    const long phase = (n * 2 * kBellFrequency / sample_rate) % 2;
    const double level = phase == 0 ? 1.0 : -1.0;
    // A raised-cosine ramp at both ends.
    const long edge = std::min(n, count - 1 - n);
    double gain = 1.0;
    if (edge < fade) {
      gain = 0.5 - 0.5 * std::cos(std::numbers::pi * static_cast<double>(edge) /
                                  static_cast<double>(fade));
    }
    samples[static_cast<std::size_t>(n)] =
        static_cast<std::int16_t>(std::lround(level * gain * kBellAmplitude));
  }
  return samples;
}

}  // namespace tankora
