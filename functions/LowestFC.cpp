/*
 * Copies the current value into a keyed series, over which ExtremesFC keeps the window's lowest.
 */
#include "functions/LowestFC.h"

#include "functions/ExtremesFC.h"
#include "series/BindSeries.h"
#include "series/PathKey.h"
#include "series/SeriesAccess.h"

namespace kdj {

double LowestFC(CSystemFuncs& context, std::uint64_t key, SeriesRef series, WindowLength length) {
    const SeriesRef argument =
        BindTemporary(*context.Record, PathKey(key, Segment("/f_LowestFC,2")), SeriesAt(SlotsOf(series), 0));
    // Receives the lowest value's distance back in bars, which is discarded.
    double offset = 0.0;
    return ExtremesFC(context, PathKey(key, Segment("/f_LowestFC,1")), argument, length, false, offset);
}

}  // namespace kdj
