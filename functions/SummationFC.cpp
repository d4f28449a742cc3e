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
// are added one by one; every deeper offset reads the first bar's value, so
// those are added as one run, with the same bits and the same deepest reach.
double FullSum(const SeriesRef& series, std::int32_t last) {
    const std::int64_t bar = series.Owner->CurrentBar;
    const std::int64_t inHistory = std::min<std::int64_t>(last, bar);
    double total = 0.0;
    for (std::int64_t offset = 0; offset <= inHistory; ++offset) {
        total = SeriesAt(series, static_cast<std::int32_t>(offset)) + total;
    }
    const std::int64_t firstBefore = std::max<std::int64_t>(bar + 1, 0);
    if (last >= firstBefore) {
        total = AddRepeatedly(total, SeriesAt(series, last), last - firstBefore + 1);
    }
    return total;
}

}  // namespace

double SummationFC(CSystemFuncs& context, std::uint64_t key, SeriesRef series, double length) {
    const SeriesRef sum = BindDeclared(context, PathKey(key, Segment("/v1")), 0.0);
    const auto bar = static_cast<double>(context.Record->CurrentBar);
    if (NumericLess(bar, length)) {
        SeriesPut(sum, FullSum(series, RoundCount(length - 1.0)));
    } else {
        // Bar 0 has no previous bar: its sum is that of a fresh series, +0.0,
        // whatever an earlier calculation of bar 0 or a rewind left in the
        // slot, so that calculating bar 0 again gives what its first
        // calculation gave. The read still counts its reach before bar 0.
        const double stored = SeriesAt(sum, 1);
        const double previous = context.Record->CurrentBar == 0 ? 0.0 : stored;
        const double current = SeriesAt(series, 0);
        const double oldest = SeriesAt(series, RoundCount(length));
        SeriesPut(sum, (current + previous) - oldest);
    }
    return SeriesAt(sum, 0);
}

}  // namespace kdj
