#include "functions/ExtremesFC.h"

#include <algorithm>

#include "series/BindSeries.h"
#include "series/Numeric.h"
#include "series/PathKey.h"
#include "series/SeriesAccess.h"

namespace kdj {

namespace {

struct Extreme {
    SeriesSlots Value;
    SeriesSlots Offset;
};

// A value takes over from the candidate when it lies beyond it by more than
// the tolerance, so among equal values the newest wins.
bool Beyond(double value, double candidate, bool highest) {
    return highest ? NumericGreater(value, candidate) : NumericLess(value, candidate);
}

// Newest bar first, from the current value at offset 0. Offsets up to the
// current bar lie within the series and are looked at one by one, the
// candidate kept aside and stored once the scan is done. Every deeper offset
// reads the first bar's value v: the first of them compares v with the
// candidate; if v takes over, the next compares v with itself, and whatever
// that gives every deeper one gives too: only a v that beats itself (NaN, an
// infinity against itself in the highest) goes on taking over, down to the
// deepest offset.
void Scan(const Extreme& kept, const SeriesSlots& series, double last, bool highest) {
    const std::int32_t count = RoundCount(last);
    const std::int64_t bar = series.Owner->CurrentBar;
    const std::int64_t inHistory = std::min<std::int64_t>(count, bar);
    const double* const current = series.Slots + bar;
    double candidate = current[0];
    std::int64_t at = 0;
    for (std::int64_t i = 1; i <= inHistory; ++i) {
        if (Beyond(current[-i], candidate, highest)) {
            candidate = current[-i];
            at = i;
        }
    }
    const std::int64_t firstBefore = std::max<std::int64_t>(bar + 1, 1);
    if (count >= firstBefore) {
        const double first = SeriesAt(series, static_cast<std::int32_t>(firstBefore));
        if (Beyond(first, candidate, highest)) {
            at = count > firstBefore && Beyond(first, first, highest) ? count : firstBefore;
            candidate = first;
        }
        SeriesAt(series, count);  // the deepest reach, as the offset-by-offset scan makes it
    }
    SeriesPut(kept.Value, candidate);
    SeriesPut(kept.Offset, static_cast<double>(at));
}

// The current bar's value takes over on a tie; otherwise the previous extreme
// is carried one bar further back.
void Update(const Extreme& kept, double value, bool highest) {
    const double previous = SeriesAt(kept.Value, 1);
    if (highest ? NumericGreaterEqual(value, previous) : NumericLessEqual(value, previous)) {
        SeriesPut(kept.Value, value);
        SeriesPut(kept.Offset, 0.0);
    } else {
        SeriesPut(kept.Value, previous);
        SeriesPut(kept.Offset, SeriesAt(kept.Offset, 1) + 1.0);
    }
}

}  // namespace

double ExtremesFC(CSystemFuncs& context, std::uint64_t key, SeriesRef series, WindowLength length, bool highest,
                  double& offset) {
    CQZBaseData& record = *context.Record;
    // Both slots of the bar are assigned before anything of either is read.
    // Nothing is bound after them: the three series stay where they are, all
    // at the bar read with the argument's slots, so that the bar is one value
    // for every read of the three.
    double* const keptValue = BindAssigned(record, PathKey(key, Segment("/v1")), 0.0).Slots;
    double* const keptOffset = BindAssigned(record, PathKey(key, Segment("/v2")), 0.0).Slots;
    const SeriesSlots values = SlotsOf(series);
    const Extreme kept{{keptValue, &record, values.Bar}, {keptOffset, &record, values.Bar}};
    const double value = SeriesAt(values, 0);
    SeriesPut(kept.Value, value);
    SeriesPut(kept.Offset, 0.0);

    const double last = length.Value - 1.0;
    const auto bar = static_cast<double>(record.CurrentBar);
    if (NumericLessEqual(bar, last) || NumericEqual(SeriesAt(kept.Offset, 1), last)) {
        Scan(kept, values, last, highest);
    } else {
        Update(kept, value, highest);
    }
    offset = SeriesAt(kept.Offset, 0);
    return SeriesAt(kept.Value, 0);
}

}  // namespace kdj
