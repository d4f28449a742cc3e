// The host-call floor: what one bar of KDJ costs before the plug-in does any
// work of its own. Execute has the plug-in's shape (one context per call, made
// and checked out through the host's virtual table, one checkout per bar); the
// formula makes the bar's three price calls and five plots through the same
// guarded call. Built with KDJ_FLOOR_LOOKUPS=1 it also looks up the 18 series
// keys in the record's index, as the bindings of a bar must, creating the
// entries on the first bar; with KDJ_FLOOR_APPENDS=1 as well it gives each
// series its slot of the bar, as a binding does: a position outside the table
// refused, the next bar appended within the room reserved on creation, the
// same bar again rewritten.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "bench/FloorEntry.h"
#include "bench/RecordPaths.h"
#include "entry/Execute.h"
#include "host/CSystemFuncs.h"
#include "host/HostFailures.h"
#include "series/GuardedCall.h"

using namespace kdj;

namespace {

void LookUpSeries(CQZBaseData& record) {
    const auto bar = static_cast<std::size_t>(record.CurrentBar);
    for (const std::uint64_t key : bench::RecordKeys) {
        auto found = record.SeriesIndex.find(key);
        if (found == record.SeriesIndex.end()) {
            found = record.SeriesIndex.emplace(key, record.SeriesTable.size()).first;
            SeriesColumn& series = record.SeriesTable.emplace_back();
            if (KDJ_FLOOR_APPENDS && record.BarCount > 0) {
                series.reserve(static_cast<std::size_t>(record.BarCount));
            }
        }
        if constexpr (KDJ_FLOOR_APPENDS) {
            if (found->second >= record.SeriesTable.size()) {
                host_std::RaiseOutOfRange("series index names no series");
            }
            SeriesColumn& series = record.SeriesTable[found->second];
            if (series.size() > bar) {
                series[bar] = 0.0;
            } else if (series.size() == bar) {
                series.push_back(0.0);
            } else {
                series.resize(bar + 1, 0.0);
            }
        } else {
            benchmark::DoNotOptimize(found->second);  // a lookup whose result is not used is not made
        }
    }
}

void FloorFormula(CSystemFuncs& context) {
    if constexpr (KDJ_FLOOR_LOOKUPS) {
        LookUpSeries(*context.Record);
    }
    const double high = GuardedCall(context, &CSystemFuncs::High);
    const double low = GuardedCall(context, &CSystemFuncs::Low);
    const double close = GuardedCall(context, &CSystemFuncs::Close);
    GuardedPlot(context, std::string("K"), high);
    GuardedPlot(context, std::string("D"), low);
    GuardedPlot(context, std::string("J"), close);
    GuardedPlot(context, std::string("Ref1"), 20.0);
    GuardedPlot(context, std::string("Ref2"), 80.0);
}

}  // namespace

extern "C" KDJ_EXPORT void Execute(CQZBaseData* record) { bench::RunBars(record, FloorFormula); }
