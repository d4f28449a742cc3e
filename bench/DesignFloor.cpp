// The design's floor: KDJ with nothing but the work its design asks of a bar,
// to hold the plug-in's own work against. It makes the plug-in's 18 lookups of
// the record's index in the plug-in's order and brings each series to the bar
// as a binding does, makes the same host calls in the same order through the
// same guarded call, and leaves the same value in every slot and the same reach
// in LookbackDepth (bench/DesignFloorCheck.cpp holds it to that). The keys are
// constants, a window is read straight from its series' storage, the
// arithmetic is written out inline. The lengths are the defaults, fixed, as the
// rows it stands beside run with them: no parameter record is read.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "bench/FloorEntry.h"
#include "bench/RecordPaths.h"
#include "entry/Execute.h"
#include "host/CSystemFuncs.h"
#include "host/HostFailures.h"
#include "series/GuardedCall.h"
#include "series/Lookback.h"
#include "series/Numeric.h"

using namespace kdj;

namespace {

constexpr std::size_t LastOfN = 13;  // N = 14
constexpr std::size_t M1 = 3;
constexpr std::size_t M2 = 3;

// A series made as a binding makes one: BarCount slots reserved, every bar up
// to the current one holding value; in the table before its key enters the
// index, and out of it again if the key cannot follow. Only a first bar makes
// series, so this stays out of line and every bar's binding inline.
[[gnu::noinline]] double* Create(CQZBaseData& record, std::uint64_t key, std::size_t bar, double value) {
    SeriesColumn series;
    if (record.BarCount > 0) {
        series.reserve(static_cast<std::size_t>(record.BarCount));
    }
    series.assign(bar + 1, value);
    const std::uint64_t position = record.SeriesTable.size();
    record.SeriesTable.push_back(std::move(series));
    try {
        record.SeriesIndex.emplace(key, position);
    } catch (...) {
        record.SeriesTable.pop_back();
        throw;
    }
    return record.SeriesTable[position].data();
}

// The storage of key's series, its slot of `bar` holding value, skipped bars
// too; a declared series holds its last value instead. The storage stays put
// for the rest of the bar: the table may move when a series is made, the
// series' own storage does not.
[[gnu::always_inline]] inline double* Bind(CQZBaseData& record, std::uint64_t key, std::size_t bar, double value,
                                            bool declared) {
    const auto found = record.SeriesIndex.find(key);
    if (found == record.SeriesIndex.end()) {
        return Create(record, key, bar, value);
    }
    if (found->second >= record.SeriesTable.size()) {
        host_std::RaiseOutOfRange("series index names no series");
    }
    SeriesColumn& series = record.SeriesTable[found->second];
    if (declared && !series.empty()) {
        value = series.back();
    }
    if (series.size() > bar) {
        series[bar] = value;
    } else if (series.size() == bar) {
        series.push_back(value);
    } else {
        series.resize(bar + 1, value);
    }
    return series.data();
}

inline double* Declared(CQZBaseData& record, std::size_t path, std::size_t bar) {
    return Bind(record, RecordKeys[path], bar, 0.0, true);
}

inline double* Temporary(CQZBaseData& record, std::size_t path, std::size_t bar, double value) {
    return Bind(record, RecordKeys[path], bar, value, false);
}

// The extreme of x over 14 bars and its offset, kept from bar to bar: scanned
// newest first over the first bars and when the kept one has reached the
// window's oldest bar, an older value taking over only beyond the tolerance;
// otherwise the bar's value takes over on a tie or the kept one is carried.
// Over the first bars the offsets before bar 0 read bar 0's value: the first
// compares it, the next compares it with itself (only a NaN beats itself).
template <bool Highest>
inline void KeepExtreme(CQZBaseData& record, const double* x, double* value, double* offset, std::size_t bar) {
    const auto beyond = [](double a, double b) { return Highest ? NumericGreater(a, b) : NumericLess(a, b); };
    if (bar > LastOfN && !NumericEqual(offset[bar - 1], static_cast<double>(LastOfN))) {
        const double previous = value[bar - 1];
        if (Highest ? NumericGreaterEqual(x[bar], previous) : NumericLessEqual(x[bar], previous)) {
            value[bar] = x[bar];
            offset[bar] = 0.0;
        } else {
            value[bar] = previous;
            offset[bar] = offset[bar - 1] + 1.0;
        }
        return;
    }
    double kept = x[bar];
    double at = 0.0;
    for (std::size_t i = 1; i <= std::min(LastOfN, bar); ++i) {
        if (beyond(x[bar - i], kept)) {
            kept = x[bar - i];
            at = static_cast<double>(i);
        }
    }
    if (bar < LastOfN) {
        if (beyond(x[0], kept)) {
            kept = x[0];
            at = static_cast<double>(bar + 1 < LastOfN && beyond(x[0], kept) ? LastOfN : bar + 1);
        }
        RaiseLookback(record, static_cast<std::int64_t>(LastOfN - bar));
    }
    value[bar] = kept;
    offset[bar] = at;
}

// The sum of x over Length bars: over the first bars the whole window, newest
// term first, bar 0's value standing in for the bars before it; afterwards the
// previous sum updated as (x + p) - o.
template <std::size_t Length>
inline double WindowSum(CQZBaseData& record, const double* x, const double* sums, std::size_t bar) {
    if (bar >= Length) {
        return (x[bar] + sums[bar - 1]) - x[bar - Length];
    }
    double total = 0.0;
    for (std::size_t i = 0; i <= bar; ++i) {
        total = x[bar - i] + total;
    }
    if (bar + 1 < Length) {
        RaiseLookback(record, static_cast<std::int64_t>(Length - 1 - bar));
        for (std::size_t i = bar + 1; i < Length; ++i) {
            total = x[0] + total;
        }
    }
    return total;
}

// One bar, in the plug-in's order of bindings and host calls; the paths are
// RecordPaths' by position.
void DesignFloorBar(CSystemFuncs& context) {
    CQZBaseData& record = *context.Record;
    const auto bar = static_cast<std::size_t>(record.CurrentBar);
    double* const highest = Declared(record, 0, bar);
    double* const lowest = Declared(record, 1, bar);
    double* const k = Declared(record, 2, bar);

    const double high = GuardedCall(context, &CSystemFuncs::High);
    Temporary(record, 3, bar, high);
    const double* const highs = Temporary(record, 4, bar, high);
    double* const keptHigh = Declared(record, 5, bar);
    double* const keptHighOffset = Declared(record, 6, bar);
    KeepExtreme<true>(record, highs, keptHigh, keptHighOffset, bar);
    highest[bar] = keptHigh[bar];

    const double low = GuardedCall(context, &CSystemFuncs::Low);
    Temporary(record, 7, bar, low);
    const double* const lows = Temporary(record, 8, bar, low);
    double* const keptLow = Declared(record, 9, bar);
    double* const keptLowOffset = Declared(record, 10, bar);
    KeepExtreme<false>(record, lows, keptLow, keptLowOffset, bar);
    lowest[bar] = keptLow[bar];

    const double* const ranges = Temporary(record, 11, bar, highest[bar] - lowest[bar]);
    double* const rangeSums = Declared(record, 12, bar);
    rangeSums[bar] = WindowSum<M1>(record, ranges, rangeSums, bar);

    const double close = GuardedCall(context, &CSystemFuncs::Close);
    const double* const distances = Temporary(record, 13, bar, close - lowest[bar]);
    double* const distanceSums = Declared(record, 14, bar);
    distanceSums[bar] = WindowSum<M1>(record, distances, distanceSums, bar);

    k[bar] = NumericEqual(rangeSums[bar], 0.0) ? 0.0 : (distanceSums[bar] / rangeSums[bar]) * 100.0;

    Temporary(record, 15, bar, k[bar]);
    const double* const ks = Temporary(record, 16, bar, k[bar]);
    double* const kSums = Declared(record, 17, bar);
    kSums[bar] = WindowSum<M2>(record, ks, kSums, bar);
    const double d = kSums[bar] / static_cast<double>(M2);

    GuardedPlot(context, std::string("K"), k[bar]);
    GuardedPlot(context, std::string("D"), d);
    GuardedPlot(context, std::string("J"), k[bar] * 3.0 - d * 2.0);
    GuardedPlot(context, std::string("Ref1"), 20.0);
    GuardedPlot(context, std::string("Ref2"), 80.0);
}

}  // namespace

extern "C" KDJ_EXPORT void Execute(CQZBaseData* record) { RunBars(record, DesignFloorBar); }
