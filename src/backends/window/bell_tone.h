#pragma once

#include <cstdint>
#include <vector>

namespace tankora {

// The console bell as sound: a square wave of about 800 Hz lasting about a quarter of a second,
// faded in and out over a few milliseconds so that it starts and stops without a click.
inline constexpr int kBellFrequency = 800;
inline constexpr int kBellMilliseconds = 250;
inline constexpr int kBellFadeMilliseconds = 5;
inline constexpr std::int16_t kBellAmplitude = 6000;  // soft: about a fifth of full scale

// The tone's mono signed 16-bit samples at the given sample rate (samples per second, > 0).
std::vector<std::int16_t> make_bell_tone(int sample_rate);

}  // namespace tankora
