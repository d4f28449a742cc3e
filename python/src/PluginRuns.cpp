/*
 * Runs the plug-in once over a session and copies its K, D and J plots into the caller's arrays.
 * CalculateHistory prepares a session with bars and lengths, then hands it to
 * CalculateFromFirstBar, which reads the results back through ValuesAt. The arrays must have room
 * for every bar the session holds.
 */
#include "python/src/PluginRuns.h"

#include <limits>
#include <optional>

namespace kdj::python {

namespace {

double OrNaN(const std::optional<double>& value) {
    return value ? *value : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

KdjValues ValuesAt(const stand_in::HostSession& session, std::size_t bar) {
    const auto slot = static_cast<std::int32_t>(bar);
    return KdjValues{OrNaN(session.Plot(slot, "K")), OrNaN(session.Plot(slot, "D")), OrNaN(session.Plot(slot, "J"))};
}

void CalculateFromFirstBar(const stand_in::PluginLibrary& plugin, stand_in::HostSession& session, KdjColumns out) {
    // A session that comes in at a later bar starts over from the first.
    session.Record().CurrentBar = 0;
    plugin.Execute(&session.Record());
    for (std::size_t bar = 0; bar < session.Bars().size(); ++bar) {
        const KdjValues values = ValuesAt(session, bar);
        out.K[bar] = values.K;
        out.D[bar] = values.D;
        out.J[bar] = values.J;
    }
}

void CalculateHistory(const stand_in::PluginLibrary& plugin, std::vector<stand_in::PriceBar> bars, const Lengths& lengths,
                      KdjColumns out) {
    stand_in::HostSession session(std::move(bars));
    session.SetParams({lengths.begin(), lengths.end()});
    CalculateFromFirstBar(plugin, session, out);
}

}  // namespace kdj::python
