#pragma once

namespace tankora {

struct RunState;

enum class FuelUnit { kGallons, kLitres };

// Miles per gallon of one trip, stored as a single: miles / gallons, or miles times
// (3.785411784 / litres) with the factor stored as a single first. "Overflow" when a stored
// result leaves the single range.
float miles_per_gallon(float miles, float fuel, FuelUnit unit);

// The unit choice view (until G, g, L or l), then the trip entry view; returns the figure.
float run_trip_entry(RunState& state);

}  // namespace tankora
