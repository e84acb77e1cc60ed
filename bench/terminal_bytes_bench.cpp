// Bytes the terminal is sent for the full results frame and for one typed character (the present
// after the first digit of the miles, written over the present before it), in cell mode and in
// picture mode (sixel and kitty at 1 x 2, 2 x 5 and 4 x 10), with logs of 1, 1,000 and 1,000,000
// records, and the time the full frame takes to encode. The bytes are counters, the same on any
// machine. Goals: cells at most 8 KB a frame and 32 bytes a typed character, pictures at most
// 64 KB and 4 KB; a kitty frame at 2 x 5 encoded in at most 10 ms, within about twice sixel's
// time for the same frame, in at most twice the bytes of kitty_rgb_level9, the enlarged picture
// as RGB pixels compressed at zlib level 9 in one image (how kitty frames were first sent).

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <vector>

#include "app/main_routine.h"
#include "backends/headless/headless_host.h"
#include "backends/terminal/cells/cell_matcher.h"
#include "backends/terminal/cells/frame_writer.h"
#include "backends/terminal/picture/picture_writer.h"
#include "core/run_end.h"
#include "run/startup.h"
#include "screen/font.h"
#include "screen/surface.h"
#include "support/headless_run.h"

namespace tankora {
namespace {

// Keeps the screen shown at every key wait: waits[i] is what the user saw when key i was taken.
// Every key is typed only while the program waits, as a person types, so that each one is shown
// before the next (keys typed ahead are drawn in groups).
class RecordingHost : public HeadlessHost {
 public:
  HostKey next_key() override {
    waits.push_back(*last_presented());
    return HeadlessHost::next_key();
  }
  std::vector<Surface> waits;
};

// The key script's keys: title, unit, the miles typed digit by digit.
constexpr std::size_t kFirstMilesDigit = 2;

struct Screens {
  Surface entry_before;  // the miles entry, empty
  Surface entry_typed;   // the same with the first digit typed
  Surface results;
};

// The road to the results in a directory with a log of `records` lines.
const Screens& screens_for(int records) {
  static std::map<int, std::unique_ptr<Screens>> made;
  if (auto found = made.find(records); found != made.end()) return *found->second;
  const auto dir = std::filesystem::temp_directory_path() /
                   ("tankora-bytes-" + std::to_string(records) + "-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    std::ofstream log(dir / "mileage.dat", std::ios::binary);
    for (int i = 0; i < records - 1; ++i) {
      log << (20 + (i * 7919) % 200 / 10.0) << ",\"01-" << (10 + i % 18) << "-2026\"\r\n";
    }
  }
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  RecordingHost host;
  for (char c : std::string(" g300\r10\r")) {
    host.press_later(c == '\r' ? HostKey::key(NamedKey::kEnter)
                               : HostKey::character(static_cast<std::uint8_t>(c)));
  }
  // The script ends at the results, whose key wait stops the run.
  testing::run_headless(host, main_routine);
  std::filesystem::current_path(previous);
  std::filesystem::remove_all(dir);
  auto screens = std::make_unique<Screens>();
  screens->entry_before = host.waits.at(kFirstMilesDigit);
  screens->entry_typed = host.waits.at(kFirstMilesDigit + 1);
  screens->results = host.waits.back();
  return *made.emplace(records, std::move(screens)).first->second;
}

// The time is that of encoding the full results frame alone; the typed character's bytes are
// counted once, outside the timing.
void cells(benchmark::State& state) {
  const Screens& s = screens_for(static_cast<int>(state.range(0)));
  const CellMatcher matcher(glyph, unicode_of);
  std::size_t frame = 0;
  for (auto _ : state) {
    FrameWriter writer;
    writer.set_symbols_narrow(true);
    frame = writer.write(matcher.frame_of(s.results)).size();
  }
  FrameWriter entry;
  entry.set_symbols_narrow(true);
  entry.write(matcher.frame_of(s.entry_before));
  state.counters["frame_bytes"] = static_cast<double>(frame);
  state.counters["typed_char_bytes"] =
      static_cast<double>(entry.write(matcher.frame_of(s.entry_typed)).size());
}

// Pictures at 1 x 2 (80 x 25 cells of 8 x 16), at 2 x 5 (the window's, in a terminal of 1320 x
// 1040 pixels) and at 4 x 10 (a 4K screen), by the vertical factor given as the second argument.
ScalePair factors_of(std::int64_t fy) {
  return fy == 10 ? ScalePair{4, 10} : fy == 5 ? ScalePair{2, 5} : ScalePair{1, 2};
}
PixelSize cell_of(std::int64_t fy) {
  return fy == 10 ? PixelSize{32, 80} : fy == 5 ? PixelSize{16, 40} : PixelSize{8, 16};
}

void pictures(benchmark::State& state, PictureProtocol protocol) {
  const Screens& s = screens_for(static_cast<int>(state.range(0)));
  PicturePlace place;
  place.factors = factors_of(state.range(1));
  const PixelSize cell = cell_of(state.range(1));
  std::size_t frame = 0;
  for (auto _ : state) {
    PictureWriter writer(protocol, place, cell);
    frame = writer.write(bits_of(s.results)).size();
  }
  PictureWriter entry(protocol, place, cell);
  entry.write(bits_of(s.entry_before));
  state.counters["frame_bytes"] = static_cast<double>(frame);
  state.counters["typed_char_bytes"] = static_cast<double>(entry.write(bits_of(s.entry_typed)).size());
}

void sixel(benchmark::State& state) { pictures(state, PictureProtocol::kSixel); }
void kitty(benchmark::State& state) { pictures(state, PictureProtocol::kKitty); }

// Times the frame that brings the terminal from `from` to `to`, with the writer set back to
// `from` (untimed) before each; counts the frame's bytes.
void time_frame(benchmark::State& state, PictureWriter& writer, const PictureBits& from,
                const PictureBits& to) {
  writer.write(from);
  std::size_t frame = 0;
  for (auto _ : state) {
    state.PauseTiming();
    writer.write(from);
    state.ResumeTiming();
    frame = writer.write(to).size();
  }
  state.counters["frame_bytes"] = static_cast<double>(frame);
}

// The results as the run sends them: written over the entry screen before them, so as the
// rectangle that changed (for kitty, edits of one chunk each), not as a new image.
void picture_edits(benchmark::State& state, PictureProtocol protocol) {
  const Screens& s = screens_for(static_cast<int>(state.range(0)));
  PicturePlace place;
  place.factors = factors_of(state.range(1));
  const PixelSize cell = cell_of(state.range(1));
  PictureWriter writer(protocol, place, cell);
  const PictureBits entry = bits_of(s.entry_typed);
  const PictureBits results = bits_of(s.results);
  time_frame(state, writer, entry, results);
}

void sixel_over_entry(benchmark::State& state) { picture_edits(state, PictureProtocol::kSixel); }
void kitty_over_entry(benchmark::State& state) { picture_edits(state, PictureProtocol::kKitty); }

// The baseline for kitty's bytes: the enlarged results as RGB pixels (3 bytes each, white or
// black), compressed at zlib level 9, in base64 chunks of 4096 with the commands' framing. The
// bytes counted are those the terminal would be sent.
void kitty_rgb_level9(benchmark::State& state) {
  const Screens& s = screens_for(static_cast<int>(state.range(0)));
  const ScalePair f = factors_of(state.range(1));
  const PictureBits bits = bits_of(s.results);
  const int width = Surface::kWidth * f.x;
  const int height = Surface::kHeight * f.y;
  std::size_t frame = 0;
  for (auto _ : state) {
    std::vector<Bytef> rgb(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (lit(bits, f, x, y)) std::memset(&rgb[(static_cast<std::size_t>(y) * width + x) * 3], 255, 3);
      }
    }
    uLongf size = compressBound(static_cast<uLong>(rgb.size()));
    std::vector<Bytef> packed(size);
    compress2(packed.data(), &size, rgb.data(), static_cast<uLong>(rgb.size()), 9);
    const std::size_t encoded = (size + 2) / 3 * 4;
    const std::size_t chunks = (encoded + 4095) / 4096;
    // "ESC _ G" keys ";" data "ESC \" a chunk; the keys of the first (a=T,f=24,o=z,s=,v=,i=,
    // q=2,C=1) about 40 bytes, the others' "m=1,q=2".
    frame = encoded + chunks * 14 + 40;
    benchmark::DoNotOptimize(packed.data());
  }
  state.counters["frame_bytes"] = static_cast<double>(frame);
}

// A change of the given share (in percent) of the picture's rows, from the top: the results
// written over the entry screen there, the rest as it was. Sent as frame edits or as the whole
// image, the two ways a kitty terminal can be brought to the next frame; the time and the bytes
// of each say from which share on the whole image is the better (kKittyWholeImagePercent).
// Measured (1000-record log): at 2 x 5, edits 0.73 ms against 1.52 ms whole at 60 %, 1.92 ms
// against 1.56 ms at 75 %, 2.69 ms against 1.68 ms at 100 %; at 1 x 2 the two meet near 100 %
// (0.52 ms against 0.55 ms), 0.39 ms against 0.52 ms at 75 %. The bytes differ by under 2 % from
// 75 % on.
PictureBits results_over_entry(const Screens& s, std::int64_t percent) {
  PictureBits next = bits_of(s.entry_typed);
  const PictureBits results = bits_of(s.results);
  const auto rows = static_cast<std::size_t>(Surface::kHeight * percent / 100);
  std::copy_n(results.begin(), rows * Surface::kRowBytes, next.begin());
  return next;
}

void kitty_share(benchmark::State& state, PictureProtocol protocol, int whole_image_percent) {
  const Screens& s = screens_for(1000);
  PicturePlace place;
  place.factors = factors_of(state.range(1));
  const PixelSize cell = cell_of(state.range(1));
  const PictureBits entry = bits_of(s.entry_typed);
  const PictureBits next = results_over_entry(s, state.range(0));
  PictureWriter writer(protocol, place, cell, whole_image_percent);
  time_frame(state, writer, entry, next);
}

void kitty_edits_at_share(benchmark::State& state) {
  kitty_share(state, PictureProtocol::kKitty, 101);  // never the whole image
}
void kitty_whole_at_share(benchmark::State& state) {
  kitty_share(state, PictureProtocol::kKittyWholeImages, kKittyWholeImagePercent);
}

BENCHMARK(cells)->Arg(1)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(sixel)->ArgsProduct({{1, 1000, 1000000}, {2, 5, 10}})->Unit(benchmark::kMillisecond);
BENCHMARK(kitty)->ArgsProduct({{1, 1000, 1000000}, {2, 5, 10}})->Unit(benchmark::kMillisecond);
BENCHMARK(kitty_rgb_level9)->ArgsProduct({{1000}, {2, 5, 10}})->Unit(benchmark::kMillisecond);
BENCHMARK(sixel_over_entry)->ArgsProduct({{1000}, {2, 5, 10}})->Unit(benchmark::kMillisecond);
BENCHMARK(kitty_over_entry)->ArgsProduct({{1000}, {2, 5, 10}})->Unit(benchmark::kMillisecond);
BENCHMARK(kitty_edits_at_share)
    ->ArgsProduct({{10, 25, 40, 50, 60, 75, 90, 100}, {2, 5}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(kitty_whole_at_share)
    ->ArgsProduct({{10, 25, 40, 50, 60, 75, 90, 100}, {2, 5}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tankora
