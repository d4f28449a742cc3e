/*
 * Copies the current value into a keyed series, then divides that copy's window sum by the length.
 */
#include "functions/AverageFC.h"

#include "functions/SummationFC.h"
#include "series/BindSeries.h"
#include "series/PathKey.h"
#include "series/SeriesAccess.h"

namespace kdj {

double AverageFC(CSystemFuncs& context, std::uint64_t key, SeriesRef series, WindowLength length) {
    const SeriesRef argument =
        BindTemporary(*context.Record, PathKey(key, Segment("/f_AverageFC,2")), SeriesAt(SlotsOf(series), 0));
    // Divides by the unrounded length: 2.5 stays 2.5.
    return SummationFC(context, PathKey(key, Segment("/f_AverageFC,1")), argument, length) / length.Value;
}

}  // namespace kdj
