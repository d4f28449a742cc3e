// The design's floor: KDJ with nothing but the work its design asks of a bar,
// to hold the plug-in's own work against. Per call it makes the host's context
// and settles whether there are parameter records; per bar it reads the lengths
// from them (or takes the defaults), makes the plug-in's 18 lookups of the
// record's index in the plug-in's order, brings each series to the bar as a
// binding does, makes the same host calls in the same order under the same
// gate, and leaves the same value in every slot and the same reach in
// LookbackDepth (bench/DesignFloorCheck.cpp holds it to that at every length
// it is measured at).
//
// What the design leaves free it does the cheapest way: the keys are
// constants; a lookup's outcome is tested once (the index's find_value); a series' storage is used straight from its binding until the
// next binding, and found again through the table and its position after
// that, as the design has it; windows are read straight from the storage; the
// bar's values and the window results stay in locals and are stored once; the
// gate is tested inline; the plot names are made once a call; a declared
// series' slot, which the bar always assigns, is not first given the carried
// value; the lengths are counted once a bar. It chooses each window's way as
// the design does, the bar held against the length with the tolerance
// relations, and takes whole lengths of at least 1, the only ones it is
// measured at, for the rest.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "bench/RecordPaths.h"
#include "entry/Execute.h"
#include "entry/HostContext.h"
#include "host/CSystemFuncs.h"
#include "host/HostFailures.h"
#include "indicator/PlotNames.h"
#include "series/Lookback.h"
#include "series/Numeric.h"

using namespace kdj;
using bench::RecordKeys;

namespace {

// A window length as the design takes it: the double, which the bar is held
// against with the tolerance relations, and its count, made once a bar.
struct Length {
    double Value;
    std::size_t Count;
};

Length LengthOf(double value) { return {value, static_cast<std::size_t>(RoundCount(value))}; }

// The bar's lengths: N - 1, the extremes' oldest offset; M1; M2.
struct Lengths {
    Length LastOfN;
    Length M1;
    Length M2;
};

Lengths LengthsOf(double n, double m1, double m2) { return {LengthOf(n - 1.0), LengthOf(m1), LengthOf(m2)}; }

// A series made as a binding makes one: BarCount slots reserved, every bar up
// to the current one holding value; in the table before its key enters the
// index, and out of it again if the key cannot follow.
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

// A series grown past its room or to a bar beyond the next: the new slots hold
// value, a declared series' last value instead.
[[gnu::noinline]] double* Grow(SeriesColumn& series, std::size_t bar, double value, bool declared) {
    if (declared && !series.empty()) {
        value = series.back();
    }
    series.resize(bar + 1, value);
    return series.data();
}

[[gnu::noinline, noreturn]] void RefusePosition() { host_std::RaiseOutOfRange("series index names no series"); }

// A bound series: its position in the table, and its storage, good until the
// next binding.
struct Bound {
    std::uint64_t Position;
    double* Slots;
};

// Key's series with a slot for `bar`: a temporary's holding value, a declared
// one's to be assigned by the bar.
template <bool Declared>
[[gnu::always_inline]] inline Bound Bind(CQZBaseData& record, std::uint64_t key, std::size_t bar,
                                         double value = 0.0) {
    const std::uint64_t* const found = record.SeriesIndex.find_value(key);
    if (found == nullptr) {
        const std::uint64_t position = record.SeriesTable.size();
        return {position, Create(record, key, bar, value)};
    }
    const std::uint64_t position = *found;
    if (position >= record.SeriesTable.size()) {
        RefusePosition();
    }
    SeriesColumn& series = record.SeriesTable[position];
    const std::size_t slots = series.size();
    if (slots > bar) {
        if (!Declared) {
            series[bar] = value;
        }
    } else if (slots == bar && series.has_room()) {
        double* const storage = series.data();
        series.push_back(value);
        return {position, storage};
    } else {
        return {position, Grow(series, bar, value, Declared)};
    }
    return {position, series.data()};
}

// A series' storage found again after later bindings.
[[gnu::always_inline]] inline double* Storage(CQZBaseData& record, std::uint64_t position) {
    return record.SeriesTable[position].data();
}

// The extreme of x over LastOfN + 1 bars and its offset, from the previous
// bar's: the bar's value takes over on a tie, or the kept one is carried;
// scanned newest first over the first bars and when the kept one has reached
// the window's oldest bar, an older value taking over only beyond the
// tolerance. Over the first bars the offsets before bar 0 read bar 0's value:
// the first compares it, the next compares it with itself (only a NaN beats
// itself).
template <bool Highest>
[[gnu::always_inline]] inline double KeepExtreme(CQZBaseData& record, const double* x, double* value,
                                                 double* offset, std::size_t bar, const Length& oldest) {
    const auto beyond = [](double a, double b) { return Highest ? NumericGreater(a, b) : NumericLess(a, b); };
    const std::size_t last = oldest.Count;
    if (!NumericLessEqual(static_cast<double>(bar), oldest.Value) && !NumericEqual(offset[bar - 1], oldest.Value)) {
        const double previous = value[bar - 1];
        if (Highest ? NumericGreaterEqual(x[bar], previous) : NumericLessEqual(x[bar], previous)) {
            value[bar] = x[bar];
            offset[bar] = 0.0;
            return x[bar];
        }
        value[bar] = previous;
        offset[bar] = offset[bar - 1] + 1.0;
        return previous;
    }
    double kept = x[bar];
    std::size_t at = 0;
    const std::size_t inHistory = std::min(last, bar);
    for (std::size_t i = 1; i <= inHistory; ++i) {
        if (beyond(x[bar - i], kept)) {
            kept = x[bar - i];
            at = i;
        }
    }
    if (bar < last) {
        if (beyond(x[0], kept)) {
            kept = x[0];
            at = bar + 2 <= last && beyond(x[0], kept) ? last : bar + 1;
        }
        RaiseLookback(record, static_cast<std::int64_t>(last - bar));
    }
    value[bar] = kept;
    offset[bar] = static_cast<double>(at);
    return kept;
}

// The sum of x over `length` bars: over the first bars the whole window,
// newest term first, bar 0's value standing in for the bars before it;
// afterwards the previous sum updated as (x + p) - o.
[[gnu::always_inline]] inline double WindowSum(CQZBaseData& record, const double* x, const double* sums,
                                               std::size_t bar, const Length& window) {
    const std::size_t length = window.Count;
    if (!NumericLess(static_cast<double>(bar), window.Value)) {
        return (x[bar] + sums[bar - 1]) - x[bar - length];
    }
    double total = 0.0;
    for (std::size_t i = 0; i <= bar; ++i) {
        total = x[bar - i] + total;
    }
    if (bar + 1 < length) {
        RaiseLookback(record, static_cast<std::int64_t>(length - 1 - bar));
        for (std::size_t i = bar + 1; i < length; ++i) {
            total = x[0] + total;
        }
    }
    return total;
}

// A host call under the gate: made only while CallGate is above 0 and the bar
// below BarCount, with CallStatus cleared first and CurrentBar as it was once
// the call returns.
template <class HostCall>
[[gnu::always_inline]] inline void ThroughGate(CQZBaseData& record, std::int32_t bar, HostCall call) {
    if (record.CallGate > 0 && bar < record.BarCount) {
        record.CallStatus = 0;
        call();
        record.CurrentBar = bar;
    }
}

template <class HostCall>
[[gnu::always_inline]] inline double Price(CQZBaseData& record, std::int32_t bar, HostCall call) {
    double price = InvalidNumeric;
    ThroughGate(record, bar, [&] { price = call(); });
    return price;
}

[[gnu::always_inline]] inline void Plot(CSystemFuncs& context, std::int32_t bar, const std::string& name,
                                        double value) {
    ThroughGate(*context.Record, bar, [&] { context.PlotNumeric(name, value, 0.0, -1, 0); });
}

// One bar, in the plug-in's order of bindings and host calls; the keys are
// RecordKeys' by position.
void DesignFloorBar(CSystemFuncs& context, std::int32_t at, const Lengths& lengths, const PlotNames& names) {
    CQZBaseData& record = *context.Record;
    const auto bar = static_cast<std::size_t>(at);
    const std::uint64_t highest = Bind<true>(record, RecordKeys[0], bar).Position;
    const std::uint64_t lowest = Bind<true>(record, RecordKeys[1], bar).Position;
    const std::uint64_t k = Bind<true>(record, RecordKeys[2], bar).Position;

    const double high = Price(record, at, [&] { return context.High(); });
    Bind<false>(record, RecordKeys[3], bar, high);
    const std::uint64_t highs = Bind<false>(record, RecordKeys[4], bar, high).Position;
    const std::uint64_t keptHigh = Bind<true>(record, RecordKeys[5], bar).Position;
    double* const keptHighOffset = Bind<true>(record, RecordKeys[6], bar).Slots;
    const double hh = KeepExtreme<true>(record, Storage(record, highs), Storage(record, keptHigh), keptHighOffset,
                                        bar, lengths.LastOfN);
    Storage(record, highest)[bar] = hh;

    const double low = Price(record, at, [&] { return context.Low(); });
    Bind<false>(record, RecordKeys[7], bar, low);
    const std::uint64_t lows = Bind<false>(record, RecordKeys[8], bar, low).Position;
    const std::uint64_t keptLow = Bind<true>(record, RecordKeys[9], bar).Position;
    double* const keptLowOffset = Bind<true>(record, RecordKeys[10], bar).Slots;
    const double ll = KeepExtreme<false>(record, Storage(record, lows), Storage(record, keptLow), keptLowOffset, bar,
                                         lengths.LastOfN);
    Storage(record, lowest)[bar] = ll;

    const std::uint64_t ranges = Bind<false>(record, RecordKeys[11], bar, hh - ll).Position;
    double* const rangeSums = Bind<true>(record, RecordKeys[12], bar).Slots;
    const double rangeSum = WindowSum(record, Storage(record, ranges), rangeSums, bar, lengths.M1);
    rangeSums[bar] = rangeSum;

    const double close = Price(record, at, [&] { return context.Close(); });
    const std::uint64_t distances = Bind<false>(record, RecordKeys[13], bar, close - ll).Position;
    double* const distanceSums = Bind<true>(record, RecordKeys[14], bar).Slots;
    const double distanceSum = WindowSum(record, Storage(record, distances), distanceSums, bar, lengths.M1);
    distanceSums[bar] = distanceSum;

    const double kValue = NumericEqual(rangeSum, 0.0) ? 0.0 : (distanceSum / rangeSum) * 100.0;
    Storage(record, k)[bar] = kValue;

    Bind<false>(record, RecordKeys[15], bar, kValue);
    const std::uint64_t ks = Bind<false>(record, RecordKeys[16], bar, kValue).Position;
    double* const kSums = Bind<true>(record, RecordKeys[17], bar).Slots;
    const double kSum = WindowSum(record, Storage(record, ks), kSums, bar, lengths.M2);
    kSums[bar] = kSum;
    const double d = kSum / lengths.M2.Value;

    Plot(context, at, names.K, kValue);
    Plot(context, at, names.D, d);
    Plot(context, at, names.J, kValue * 3.0 - d * 2.0);
    Plot(context, at, names.Ref1, 20.0);
    Plot(context, at, names.Ref2, 80.0);
}

}  // namespace

// Execute's loop as the plug-in runs it: the context made once, whether there
// are parameter records settled once, every bar from CurrentBar (0 at the
// least) while below BarCount, its lengths read afresh, calculated and checked
// out.
extern "C" KDJ_EXPORT void Execute(CQZBaseData* record) {
    if (record == nullptr) {
        return;
    }
    const HostContext context(record);
    const PlotNames names;
    const bool supplied = record->ParamsEnd > record->ParamsFirst;
    for (std::int32_t at = std::max(record->CurrentBar, 0); at < record->BarCount; ++at) {
        record->CurrentBar = at;
        const Lengths lengths = supplied ? LengthsOf(record->ParamsFirst[0].Value, record->ParamsFirst[1].Value,
                                                     record->ParamsFirst[2].Value)
                                         : LengthsOf(14.0, 3.0, 3.0);
        DesignFloorBar(*context, at, lengths, names);
        context->BarCheckout();
    }
}
