#include "functions/SummationFC.h"

#include <algorithm>

#include "functions/AddRepeatedly.h"
#include "series/BindSeries.h"
#include "series/Numeric.h"
#include "series/PathKey.h"
#include "series/SeriesAccess.h"

namespace kdj {

namespace {

// The terms of offsets 0 to last, newest first. Offsets up to the current bar
// lie within the series and are added one by one; every deeper offset reads
// the first bar's value, so those are added as one run, with the same bits
// and the same deepest reach.
double FullSum(const SeriesSlots& series, std::int32_t last) {
    const std::int64_t bar = series.Owner->CurrentBar;
    const std::int64_t inHistory = std::min<std::int64_t>(last, bar);
    const double* const current = series.Slots + bar;
    double total = 0.0;
    for (std::int64_t offset = 0; offset <= inHistory; ++offset) {
        total = current[-offset] + total;
    }
    const std::int64_t firstBefore = std::max<std::int64_t>(bar + 1, 0);
    if (last >= firstBefore) {
        total = AddRepeatedly(total, SeriesAt(series, last), last - firstBefore + 1);
    }
    return total;
}

// The previous bar's sum, plus the current term, less the term at offset
// `dropped`, which leaves the window, in that order.
double UpdatedSum(const SeriesSlots& sum, const SeriesSlots& series, std::int32_t dropped) {
    // Bar 0 has no previous bar: its sum is that of a fresh series, +0.0,
    // whatever an earlier calculation of bar 0 or a rewind left in the
    // slot, so that calculating bar 0 again gives what its first
    // calculation gave. The read still counts its reach before bar 0.
    const double stored = SeriesAt(sum, 1);
    const double previous = sum.Bar == 0 ? 0.0 : stored;
    const double current = SeriesAt(series, 0);
    const double oldest = SeriesAt(series, dropped);
    return (current + previous) - oldest;
}

}  // namespace

double SummationFC(CSystemFuncs& context, std::uint64_t key, SeriesRef series, WindowLength length) {
    CQZBaseData& record = *context.Record;
    // Nothing is bound after the sum: both series stay where they are.
    const SeriesSlots sums = BindAssigned(record, PathKey(key, Segment("/v1")), 0.0);
    const SeriesSlots terms = SlotsOf(series);
    const auto bar = static_cast<double>(record.CurrentBar);
    const double total = NumericLess(bar, length.Value) ? FullSum(terms, RoundCount(length.Value - 1.0))
                                                        : UpdatedSum(sums, terms, length.Count);
    SeriesPut(sums, total);
    return total;
}

}  // namespace kdj
