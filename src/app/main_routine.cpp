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

void set_up_display(Machine& machine) {
  if (!machine.host.open_display()) RaiseError(ErrorCode::kIllegalFunctionCall);
  machine.surface.set_up_display(2);
}

}  // namespace

void main_routine(Machine& machine) {
  at_call_site(site::kSetUpDisplay, [&] { set_up_display(machine); });
  at_call_site(site::kTitle, [&] { show_title(machine); });
  at_call_site(site::kResetViewport, [&] { machine.surface.reset_viewport(); });
  at_call_site(site::kResetWorldWindow, [&] { machine.surface.reset_world_window(); });
  const float figure = at_call_site(site::kTripEntry, [&] { return run_trip_entry(machine); });
  MileageLog log(machine.host);
  const LogSummary summary =
      at_call_site(site::kResults, [&] { return show_results(machine, log, figure); });
  at_call_site(site::kStatistics, [&] { show_statistics(machine, figure, summary); });
  at_call_site(site::kFarewell, [&] { show_farewell(machine); });
  EndProgram();
}

}  // namespace tankora
