/*
 * Runs the plug-in's Execute on a host session and copies what it plotted into the K, D and J
 * arrays. CalculateFromFirstBar does this in one call, CalculateHistory in pieces on one record.
 * Both end in CopyValues, which needs room for every bar of the session in each array.
 */
#include "python/src/PluginRuns.h"

#include <limits>
#include <optional>

#include "python/src/InPieces.h"

namespace kdj::python {

namespace {

// An absent value becomes NaN, so each bar keeps its place.
double OrNaN(const std::optional<double>& value) {
    return value ? *value : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

KdjValues ValuesAt(const stand_in::HostSession& session, std::size_t bar) {
    const auto slot = static_cast<std::int32_t>(bar);
    return KdjValues{OrNaN(session.Plot(slot, "K")), OrNaN(session.Plot(slot, "D")), OrNaN(session.Plot(slot, "J"))};
}

void CopyValues(const stand_in::HostSession& session, KdjColumns out) {
    for (std::size_t bar = 0; bar < session.Bars().size(); ++bar) {
        const KdjValues values = ValuesAt(session, bar);
        out.K[bar] = values.K;
        out.D[bar] = values.D;
        out.J[bar] = values.J;
    }
}

void CalculateFromFirstBar(const stand_in::PluginLibrary& plugin, stand_in::HostSession& session, KdjColumns out) {
    session.Record().CurrentBar = 0;
    plugin.Execute(&session.Record());
    CopyValues(session, out);
}

void CalculateHistory(const stand_in::PluginLibrary& plugin, std::vector<stand_in::PriceBar> bars, const Lengths& lengths,
                      KdjColumns out) {
    const std::size_t count = bars.size();
    stand_in::HostSession session(std::move(bars));
    session.SetParams({lengths.begin(), lengths.end()});
    CQZBaseData& record = session.Record();
    std::size_t next = 0;
    // An interrupt leaves by exception from here, before anything is copied to the output.
    CalculateInPieces(count, [&](std::size_t end) {
        // With 10000 bars the first piece has CurrentBar 0 and BarCount 4096; the second starts at
        // 4096.
        record.CurrentBar = static_cast<std::int32_t>(next);
        record.BarCount = static_cast<std::int32_t>(end);
        plugin.Execute(&record);
        next = end;
    });
    record.BarCount = static_cast<std::int32_t>(count);
    CopyValues(session, out);
}

}  // namespace kdj::python
