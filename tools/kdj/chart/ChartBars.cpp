/*
 * Condenses a price file into at most one candle per pixel of pane width, then gathers indicator
 * outputs into the same slots. The constructor fixes First and Group and sizes the line arrays,
 * and Take relies on all of these to map a bar to its slot.
 */
#include "kdj/chart/ChartBars.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kdj_cli {

// NaN fails the comparison, so it is refused along with infinities.
bool Plottable(double value) { return std::fabs(value) <= 1e6; }

ChartBars::ChartBars(const price_reader::PriceFile& prices, ChartSettings settings)
    : Name(prices.Name), Intraday(prices.Intraday), HasVolume(prices.HasVolume), Settings(std::move(settings)) {
    const std::vector<price_reader::PriceRow>& rows = prices.Rows;
    const std::size_t count =
        Settings.Last > 0 ? std::min(rows.size(), static_cast<std::size_t>(Settings.Last)) : rows.size();
    First = rows.size() - count;
    const auto most = static_cast<std::size_t>(ChartRight - ChartLeft);
    // Rounded up so that the slots never outnumber the pixels: with 1120 pixels, 3000 bars give
    // (3000 + 1119) / 1120 = 3 bars a candle, hence 1000 candles. No bars still give 1, which
    // keeps Take's division valid.
    Group = std::max<std::size_t>(1, (count + most - 1) / most);
    for (std::size_t start = First; start < rows.size(); start += Group) {
        const std::size_t end = std::min(start + Group, rows.size());
        price_reader::PriceRow merged = rows[start];
        merged.Volume = 0.0;
        for (std::size_t bar = start; bar < end; ++bar) {
            merged.High = std::max(merged.High, rows[bar].High);
            merged.Low = std::min(merged.Low, rows[bar].Low);
            merged.Volume += std::isnan(rows[bar].Volume) ? 0.0 : rows[bar].Volume;
        }
        merged.Close = rows[end - 1].Close;
        Rows.push_back(merged);
    }
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    Last.resize(Rows.size());
    Range.resize(Rows.size());
    for (auto& range : Range) {
        range.fill({NaN, NaN});
    }
}

void ChartBars::Take(std::size_t bar, const BarOutputs& outputs) {
    if (bar < First || (bar - First) / Group >= Last.size()) {
        return;
    }
    const std::size_t slot = (bar - First) / Group;
    // Later bars of a group overwrite earlier ones, so bars must arrive in order for the last to
    // remain.
    Last[slot] = outputs;
    for (std::size_t output = 0; output < OutputNames.size(); ++output) {
        const std::optional<double>& value = outputs[output];
        if (value && Plottable(*value)) {
            auto& [low, high] = Range[slot][output];
            low = std::isnan(low) ? *value : std::min(low, *value);
            high = std::isnan(high) ? *value : std::max(high, *value);
        }
    }
}

}  // namespace kdj_cli
