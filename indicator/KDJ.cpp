#include "indicator/KDJ.h"

#include "functions/AverageFC.h"
#include "functions/HighestFC.h"
#include "functions/LowestFC.h"
#include "functions/SummationFC.h"
#include "series/BindSeries.h"
#include "series/GuardedCall.h"
#include "series/Numeric.h"
#include "series/PathKey.h"
#include "series/SeriesAccess.h"

// The formula calls its series functions, each in a unit of its own, every
// bar: the engine is compiled as one unit, and they are all inlined into it.
#if defined(__GNUC__) || defined(__clang__)
#  define KDJ_INLINES_ITS_CALLS __attribute__((flatten))
#else
#  define KDJ_INLINES_ITS_CALLS
#endif

namespace kdj {

namespace {

constexpr std::uint64_t HighestHighKey = PathKey(0, "/v1");
constexpr std::uint64_t LowestLowKey = PathKey(0, "/v2");
constexpr std::uint64_t KKey = PathKey(0, "/v3");
constexpr std::uint64_t HighestSite = PathKey(0, "/s_KDJ,4");
constexpr std::uint64_t HighArgument = PathKey(0, "/s_KDJ,5");
constexpr std::uint64_t LowestSite = PathKey(0, "/s_KDJ,6");
constexpr std::uint64_t LowArgument = PathKey(0, "/s_KDJ,7");
constexpr std::uint64_t RangeSumSite = PathKey(0, "/s_KDJ,8");
constexpr std::uint64_t RangeArgument = PathKey(0, "/s_KDJ,9");
constexpr std::uint64_t DistanceSumSite = PathKey(0, "/s_KDJ,10");
constexpr std::uint64_t DistanceArgument = PathKey(0, "/s_KDJ,11");
constexpr std::uint64_t AverageSite = PathKey(0, "/s_KDJ,12");
constexpr std::uint64_t KArgument = PathKey(0, "/s_KDJ,13");

}  // namespace

KDJ_INLINES_ITS_CALLS void KDJ(CSystemFuncs& context, double n, WindowLength m1, WindowLength m2,
                               const PlotNames& names) {
    // The variables bind on the record at hand; each argument after a host call
    // binds on it read from the context again, which keeps fewer values alive
    // across the host calls (about 20 instructions a bar fewer).
    // Each variable is stored before anything reads it, so its binding
    // carries nothing into the bar's slot; the slot then holds what the
    // formula stores there until the next bar, so its values are used as
    // stored rather than read back.
    CQZBaseData& record = *context.Record;
    const SeriesRef highestHigh = BindAssignedVariable(record, HighestHighKey, 0.0);
    const SeriesRef lowestLow = BindAssignedVariable(record, LowestLowKey, 0.0);
    const SeriesRef k = BindAssignedVariable(record, KKey, 0.0);
    const double high = GuardedCall(context, &CSystemFuncs::High);
    const double hh = HighestFC(context, HighestSite, BindTemporary(*context.Record, HighArgument, high), n);
    SeriesPut(highestHigh, hh);

    const double low = GuardedCall(context, &CSystemFuncs::Low);
    const double ll = LowestFC(context, LowestSite, BindTemporary(*context.Record, LowArgument, low), n);
    SeriesPut(lowestLow, ll);

    const SeriesRef range = BindTemporary(*context.Record, RangeArgument, hh - ll);
    const double rangeSum = SummationFC(context, RangeSumSite, range, m1);

    // The close is fetched only once the sum of ranges is known.
    const double close = GuardedCall(context, &CSystemFuncs::Close);
    const SeriesRef distance = BindTemporary(*context.Record, DistanceArgument, close - ll);
    const double distanceSum = SummationFC(context, DistanceSumSite, distance, m1);

    // The zero test on the sum of ranges is the only guard of the division.
    const double kValue = NumericEqual(rangeSum, 0.0) ? 0.0 : (distanceSum / rangeSum) * 100.0;
    SeriesPut(k, kValue);

    const double d = AverageFC(context, AverageSite, BindTemporary(*context.Record, KArgument, kValue), m2);

    GuardedPlot(context, names.K, kValue);
    GuardedPlot(context, names.D, d);
    GuardedPlot(context, names.J, kValue * 3.0 - d * 2.0);
    GuardedPlot(context, names.Ref1, 20.0);
    GuardedPlot(context, names.Ref2, 80.0);
}

}  // namespace kdj
