#include "plugin_warnings/RunCost.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <limits>

namespace plugin_warnings {
namespace {

// Long enough to time above the clock's grain, short enough to go unnoticed
// before the run, even with windows longer than the record.
constexpr std::size_t CalibrationBars = 1024;
constexpr int CalibrationRuns = 3;

// The terms summed or scanned in full over the first `bars` bars: bar b covers
// min(b + 1, length) bars of each window while b is below its length. Without
// parameters the windows are the plug-in's own, short ones: none counts.
double TermsUpTo(const std::vector<double>& lengths, std::size_t bars) {
    const auto count = static_cast<double>(bars);
    double terms = 0.0;
    for (const double length : lengths) {
        // A NaN length counts as none.
        const double bound = length > 0.0 ? std::min(length, count) : 0.0;
        terms += bound * bound / 2.0;
    }
    return terms;
}

// A walk of bars with some range, so that every comparison and division of
// the calculation is taken.
std::vector<CalibrationBar> ScratchBars(std::size_t count) {
    std::vector<CalibrationBar> bars;
    bars.reserve(count);
    for (std::size_t b = 0; b < count; ++b) {
        const double high = 100.0 + static_cast<double>(b % 7);
        const double low = high - 2.0 - static_cast<double>(b % 3);
        bars.push_back(CalibrationBar{high, low, low + 1.0 + static_cast<double>(b % 2)});
    }
    return bars;
}

// The fastest of a few history runs over `bars` scratch bars, in seconds.
double TimedHistory(const std::function<void(const std::vector<CalibrationBar>& bars)>& calculate, std::size_t bars) {
    const std::vector<CalibrationBar> scratch = ScratchBars(bars);
    double fastest = std::numeric_limits<double>::infinity();
    for (int run = 0; run < CalibrationRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        calculate(scratch);
        const auto stop = std::chrono::steady_clock::now();
        fastest = std::min(fastest, std::chrono::duration<double>(stop - start).count());
    }
    return fastest;
}

}  // namespace

RunCost MeasureRunCost(const std::vector<double>& lengths,
                       const std::function<void(const std::vector<CalibrationBar>& bars)>& calculate) {
    RunCost cost;
    cost.Lengths = lengths;
    const std::size_t shortBars = CalibrationBars;
    const std::size_t longBars = 2 * CalibrationBars;
    const double shortTime = TimedHistory(calculate, shortBars);
    const double longTime = TimedHistory(calculate, longBars);
    // shortTime = perBar * shortBars + perTerm * shortTerms, and so for the
    // longer run: two equations in the two costs.
    const auto shortCount = static_cast<double>(shortBars);
    const auto longCount = static_cast<double>(longBars);
    const double shortTerms = TermsUpTo(cost.Lengths, shortBars);
    const double longTerms = TermsUpTo(cost.Lengths, longBars);
    const double determinant = shortCount * longTerms - longCount * shortTerms;
    if (determinant > 0.0) {
        cost.SecondsPerBar = (shortTime * longTerms - longTime * shortTerms) / determinant;
        cost.SecondsPerTerm = (shortCount * longTime - longCount * shortTime) / determinant;
    }
    // A clock's jitter can make one cost come out below 0: the other then
    // takes the whole time.
    if (!(cost.SecondsPerTerm > 0.0)) {
        cost.SecondsPerTerm = 0.0;
        cost.SecondsPerBar = longTime / longCount;
    } else if (!(cost.SecondsPerBar > 0.0)) {
        cost.SecondsPerBar = 0.0;
        cost.SecondsPerTerm = longTime / longTerms;
    }
    return cost;
}

double EstimatedSeconds(const RunCost& cost, std::size_t bars) {
    return static_cast<double>(bars) * cost.SecondsPerBar + TermsUpTo(cost.Lengths, bars) * cost.SecondsPerTerm;
}

}  // namespace plugin_warnings
