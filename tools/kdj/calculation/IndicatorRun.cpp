/*
 * Runs the plug-in once over a whole price file and hands its outputs back bar by bar.
 * RunIndicator checks the bar count, loads scaled bars and parameters into a new session, sets the
 * first bar and calls Execute on the session's record. What was published stays in the session,
 * where OutputsAt reads a single bar and PublishedBy prepares a lookup for many.
 */
#include "kdj/calculation/IndicatorRun.h"

#include <limits>
#include <stdexcept>

#include <fmt/format.h>

#include "price_reader/InputError.h"

namespace kdj_cli {

void CheckBarCount(const price_reader::PriceFile& prices) {
    // The limit applies to the count and not just to the last bar number, so ReplayLive can cast
    // the count to int32_t once this check has passed.
    if (prices.Rows.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
        throw price_reader::InputError(prices.Name, 0, 0,
                         fmt::format("{} bars are more than a host record holds", prices.Rows.size()));
    }
}

stand_in::PriceBar Scaled(stand_in::PriceBar bar, double scale) {
    return scale == 1.0 ? bar : stand_in::PriceBar{bar.High * scale, bar.Low * scale, bar.Close * scale};
}

stand_in::PriceBar SessionBar(const price_reader::PriceRow& row, double scale) {
    return Scaled(stand_in::PriceBar{row.High, row.Low, row.Close}, scale);
}

std::vector<stand_in::PriceBar> SessionBars(const std::vector<price_reader::PriceRow>& rows, double scale) {
    std::vector<stand_in::PriceBar> bars;
    bars.reserve(rows.size());
    for (const price_reader::PriceRow& row : rows) {
        bars.push_back(SessionBar(row, scale));
    }
    return bars;
}

void LoadSession(stand_in::HostSession& session, const std::vector<price_reader::PriceRow>& rows,
                 const RunSettings& settings) {
    session.SetBars(SessionBars(rows, settings.Scale));
    session.SetParams(settings.Params);
}

BarOutputs OutputsAt(const stand_in::HostSession& session, std::int32_t bar) {
    BarOutputs outputs;
    for (std::size_t i = 0; i < OutputNames.size(); ++i) {
        outputs[i] = session.Plot(bar, OutputNames[i]);
    }
    return outputs;
}

OutputsOf PublishedBy(const stand_in::HostSession& session) {
    // Each output's line found once: a table asks for every bar, millions.
    std::array<std::span<const std::optional<double>>, OutputNames.size()> lines;
    for (std::size_t i = 0; i < OutputNames.size(); ++i) {
        lines[i] = session.Published(OutputNames[i]);
    }
    // The lambda copies the spans, not the values behind them, so a lookup costs five index reads
    // but depends on the session's storage staying where it is.
    return [lines](std::size_t bar) {
        BarOutputs outputs;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // A line can be shorter than the file. A bar past its end counts as unpublished and
            // gives an empty value.
            outputs[i] = bar < lines[i].size() ? lines[i][bar] : std::nullopt;
        }
        return outputs;
    };
}

std::unique_ptr<stand_in::HostSession> RunIndicator(const stand_in::PluginLibrary& plugin,
                                                    const price_reader::PriceFile& prices, const RunSettings& settings,
                                                    const BarsDone& done) {
    CheckBarCount(prices);
    auto session = std::make_unique<stand_in::HostSession>();
    LoadSession(*session, prices.Rows, settings);
    if (done) {
        // CurrentBar counts from 0, so at bar 0 one bar is reported. The cast comes before the +
        // 1, which keeps the sum out of 32-bit arithmetic.
        session->OnCheckout(
            [&done](stand_in::HostSession& host) { done(static_cast<std::size_t>(host.Record().CurrentBar) + 1); });
    }
    session->Record().CurrentBar = settings.From;
    plugin.Execute(&session->Record());
    // The callback refers to done, which may no longer exist once this function has returned, so
    // it is taken off before the session goes to the caller.
    session->OnCheckout(nullptr);
    return session;
}

}  // namespace kdj_cli
