#include "python/src/PluginRuns.h"

#include <limits>
#include <optional>

namespace kdj::python {

namespace {

double OrNaN(const std::optional<double>& value) {
    return value ? *value : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

KdjValues ValuesAt(const HostSession& session, std::size_t bar) {
    const auto slot = static_cast<std::int32_t>(bar);
    return KdjValues{OrNaN(session.Plot(slot, "K")), OrNaN(session.Plot(slot, "D")), OrNaN(session.Plot(slot, "J"))};
}

void CalculateHistory(const PluginLibrary& plugin, std::vector<PriceBar> bars, const Lengths& lengths,
                      KdjColumns out) {
    const std::size_t count = bars.size();
    HostSession session(std::move(bars));
    session.SetParams({lengths.begin(), lengths.end()});
    session.Record().CurrentBar = 0;
    plugin.Execute(&session.Record());
    for (std::size_t bar = 0; bar < count; ++bar) {
        const KdjValues values = ValuesAt(session, bar);
        out.K[bar] = values.K;
        out.D[bar] = values.D;
        out.J[bar] = values.J;
    }
}

}  // namespace kdj::python
