#include "functions/SummationFC.h"

#include "series/BindSeries.h"
#include "series/Numeric.h"
#include "series/PathKey.h"
#include "series/SeriesAccess.h"

double SummationFC(CSystemFuncs& context, std::uint64_t key, SeriesRef series, double length) {
    const SeriesRef sum = BindDeclared(context, PathKey(key, Segment("/v1")), 0.0);
    const auto bar = static_cast<double>(context.Record->CurrentBar);
    if (NumericLess(bar, length)) {
        double total = 0.0;
        const std::int32_t last = RoundCount(length - 1.0);
        for (std::int64_t offset = 0; offset <= last; ++offset) {
            total = SeriesAt(series, static_cast<std::int32_t>(offset)) + total;
        }
        SeriesPut(sum, total);
    } else {
        const double previous = SeriesAt(sum, 1);
        const double current = SeriesAt(series, 0);
        const double oldest = SeriesAt(series, RoundCount(length));
        SeriesPut(sum, (current + previous) - oldest);
    }
    return SeriesAt(sum, 0);
}
