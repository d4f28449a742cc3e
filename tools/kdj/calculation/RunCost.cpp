/*
 * Hands the shared cost measurement a callback that runs the plug-in once over the calibration
 * bars it receives, in a session of its own.
 */
#include "kdj/calculation/RunCost.h"

#include <vector>

#include "stand_in_host/application/HostSession.h"

namespace kdj_cli {

RunCost MeasureRunCost(const stand_in::PluginLibrary& plugin, const RunSettings& settings) {
    return plugin_warnings::MeasureRunCost(
        settings.Params, [&](const std::vector<plugin_warnings::CalibrationBar>& calibration) {
            std::vector<stand_in::PriceBar> bars;
            bars.reserve(calibration.size());
            for (const plugin_warnings::CalibrationBar& bar : calibration) {
                bars.push_back({bar.High, bar.Low, bar.Close});
            }
            stand_in::HostSession session(std::move(bars));
            session.SetParams(settings.Params);
            // The start is bar 0 whatever settings.From says, so the one Execute covers the
            // calibration history from its beginning.
            session.Record().CurrentBar = 0;
            plugin.Execute(&session.Record());
        });
}

}  // namespace kdj_cli
