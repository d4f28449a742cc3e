#include "tools/kdj/calculation/IndicatorRun.h"

#include <limits>
#include <stdexcept>

#include <fmt/format.h>

#include "tools/kdj/input/InputError.h"
#include "tools/kdj/output/Progress.h"

void CheckBarCount(const PriceFile& prices) {
    if (prices.Rows.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw InputError(prices.Name, 0, 0,
                         fmt::format("{} bars are more than a host record holds", prices.Rows.size()));
    }
}

void LoadSession(HostSession& session, const std::vector<PriceRow>& rows, const RunSettings& settings) {
    std::vector<PriceBar> bars;
    bars.reserve(rows.size());
    for (const PriceRow& row : rows) {
        bars.push_back(PriceBar{row.High, row.Low, row.Close});
    }
    session.SetBars(std::move(bars));
    session.SetParams(settings.Params);
}

BarOutputs OutputsAt(const HostSession& session, std::int32_t bar) {
    BarOutputs outputs;
    for (std::size_t i = 0; i < OutputNames.size(); ++i) {
        outputs[i] = session.Plot(bar, OutputNames[i]);
    }
    return outputs;
}

std::vector<BarOutputs> RunIndicator(const PluginLibrary& plugin, const PriceFile& prices,
                                     const RunSettings& settings) {
    CheckBarCount(prices);
    HostSession session;
    LoadSession(session, prices.Rows, settings);
    Progress progress("calculating", prices.Rows.size());
    session.OnCheckout(
        [&progress](HostSession& host) { progress.Update(static_cast<std::size_t>(host.Record().CurrentBar) + 1); });
    session.Record().CurrentBar = settings.From;
    plugin.Execute(&session.Record());

    std::vector<BarOutputs> outputs(prices.Rows.size());
    for (std::size_t bar = 0; bar < outputs.size(); ++bar) {
        outputs[bar] = OutputsAt(session, static_cast<std::int32_t>(bar));
    }
    return outputs;
}
