#include "tools/kdj/calculation/RunCost.h"

#include <algorithm>

namespace kdj_cli {

namespace {

// Measured on the release build: about 0.5 µs a bar, 1.4 ns a term.
constexpr double SecondsPerBar = 5e-7;
constexpr double SecondsPerTerm = 1.4e-9;

}  // namespace

std::array<double, 3> LengthsOf(const RunSettings& settings) {
    if (settings.Params.size() == 3) {
        return {settings.Params[0], settings.Params[1], settings.Params[2]};
    }
    return {14.0, 3.0, 3.0};
}

double EstimatedSeconds(std::size_t bars, const std::array<double, 3>& lengths) {
    const auto count = static_cast<double>(bars);
    // Bar b sums or scans min(b + 1, length) terms while b is below the length.
    const auto full = [count](double length) {
        const double bound = std::clamp(length, 0.0, count);
        return bound * bound / 2.0;
    };
    // Two scans of N bars (highest, lowest), two sums of M1, one of M2.
    const double terms = 2.0 * full(lengths[0]) + 2.0 * full(lengths[1]) + full(lengths[2]);
    return count * SecondsPerBar + terms * SecondsPerTerm;
}

}  // namespace kdj_cli
