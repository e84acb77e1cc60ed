/*
 * Runs the program as one straight sequence of views, each step wrapped in at_call_site with an
 * offset of its own. The trip's figure comes out of the trip entry and goes into both the results
 * and the statistics; the statistics also take the summary that the results return.
 */
#include "app/main_routine.h"

#include "run/call_site.h"
#include "app/farewell_view.h"
#include "app/results_view.h"
#include "app/statistics_view.h"
#include "app/title_view.h"
#include "app/trip_entry.h"
#include "platform/host.h"
#include "log/mileage_log.h"
#include "run/run_state.h"

namespace tankora {
namespace {

// The offsets just after each call of the main routine.
namespace site {
constexpr std::uint16_t kSetUpDisplay = 0x0023;
constexpr std::uint16_t kTitle = 0x002D;
constexpr std::uint16_t kResetViewport = 0x0032;
constexpr std::uint16_t kResetWorldWindow = 0x0037;
constexpr std::uint16_t kTripEntry = 0x0041;
constexpr std::uint16_t kResults = 0x0050;
constexpr std::uint16_t kStatistics = 0x005F;
constexpr std::uint16_t kFarewell = 0x0069;
}  // namespace site

// A display that does not open raises the error before the surface is touched.
void set_up_display(RunState& state) {
  if (!state.host.open_display()) RaiseError(ErrorCode::kIllegalFunctionCall);
  state.surface.set_up_display();
}

}  // namespace

void main_routine(RunState& state) {
  at_call_site(site::kSetUpDisplay, [&] { set_up_display(state); });
  at_call_site(site::kTitle, [&] { show_title(state); });
  at_call_site(site::kResetViewport, [&] { state.surface.reset_viewport(); });
  at_call_site(site::kResetWorldWindow, [&] { state.surface.reset_world_window(); });
  const float figure = at_call_site(site::kTripEntry, [&] { return run_trip_entry(state); });
  MileageLog log(state.process);
  // Has to run before the statistics: show_results appends this trip's figure and then reads the
  // log, so the summary's average and extremes already include it.
  const LogSummary summary =
      at_call_site(site::kResults, [&] { return show_results(state, log, figure); });
  at_call_site(site::kStatistics, [&] { show_statistics(state, figure, summary); });
  at_call_site(site::kFarewell, [&] { show_farewell(state); });
  EndProgram();
}

}  // namespace tankora
