#include "functions/ExtremesFC.h"

#include <algorithm>

#include "series/BindSeries.h"
#include "series/Numeric.h"
#include "series/PathKey.h"
#include "series/SeriesAccess.h"

namespace kdj {

namespace {

struct Extreme {
    SeriesRef Value;
    SeriesRef Offset;
};

// Offset i of the window takes over when it lies beyond the candidate by more
// than the tolerance, so among equal values the newest wins.
bool Consider(const Extreme& kept, const SeriesRef& series, std::int64_t i, bool highest) {
    const double value = SeriesAt(series, static_cast<std::int32_t>(i));
    const double candidate = SeriesAt(kept.Value, 0);
    if (!(highest ? NumericGreater(value, candidate) : NumericLess(value, candidate))) {
        return false;
    }
    SeriesPut(kept.Value, value);
    SeriesPut(kept.Offset, static_cast<double>(i));
    return true;
}

// Newest bar first. Offsets up to the current bar are looked at one by one;
// every deeper offset reads the first bar's value v. The first of them
// compares v with the candidate; if v takes over, the next compares v with
// itself, and whatever that gives every deeper one gives too: only a v that
// beats itself (NaN, an infinity against itself in the highest) goes on taking
// over, down to the deepest offset.
void Scan(const Extreme& kept, const SeriesRef& series, double last, bool highest) {
    const std::int32_t count = RoundCount(last);
    const std::int64_t bar = series.Owner->CurrentBar;
    const std::int64_t inHistory = std::min<std::int64_t>(count, bar);
    for (std::int64_t i = 1; i <= inHistory; ++i) {
        Consider(kept, series, i, highest);
    }
    const std::int64_t firstBefore = std::max<std::int64_t>(bar + 1, 1);
    if (count < firstBefore) {
        return;
    }
    if (Consider(kept, series, firstBefore, highest) && count > firstBefore &&
        Consider(kept, series, firstBefore + 1, highest)) {
        SeriesPut(kept.Offset, static_cast<double>(count));
    }
    SeriesAt(series, count);  // the deepest reach, as the offset-by-offset scan makes it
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

double ExtremesFC(CSystemFuncs& context, std::uint64_t key, SeriesRef series, double length, bool highest,
                  double& offset) {
    const Extreme kept{BindDeclared(context, PathKey(key, Segment("/v1")), 0.0),
                       BindDeclared(context, PathKey(key, Segment("/v2")), 0.0)};
    const double value = SeriesAt(series, 0);
    SeriesPut(kept.Value, value);
    SeriesPut(kept.Offset, 0.0);

    const double last = length - 1.0;
    const auto bar = static_cast<double>(context.Record->CurrentBar);
    if (NumericLessEqual(bar, last) || NumericEqual(SeriesAt(kept.Offset, 1), last)) {
        Scan(kept, series, last, highest);
    } else {
        Update(kept, value, highest);
    }
    offset = SeriesAt(kept.Offset, 0);
    return SeriesAt(kept.Value, 0);
}

}  // namespace kdj
