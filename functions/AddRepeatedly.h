#pragma once

#include <cstdint>

namespace kdj {

// What `times` additions `sum = value + sum` give, bit for bit, without making
// them one by one: the window terms that reach before the first bar all add the
// first bar's value, and a length may ask for billions of them.
//
// Within a stretch of doubles of one sign on one grid (a binade; the
// subnormals together with the smallest normal binade), adding the same value
// moves the sum by a fixed number of grid steps once a first addition has
// settled the parity that ties to even depend on. The run is crossed stretch by
// stretch: a few literal additions settle the step, one jump takes the sum to
// the last result that still rounds inside the stretch, and literal additions
// carry it over the edge. Zero crossings, subnormals, overflow, infinities and
// NaN are handled by the literal additions; a sum that an addition no longer
// changes ends the run. The number of literal additions is bounded by the number
// of stretches crossed, a few hundred at most, whatever `times` is.
double AddRepeatedly(double sum, double value, std::int64_t times);

}  // namespace kdj
