/*
 * Builds a random daily price series from a seed and turns such a series into CSV text. One
 * generator supplies the random numbers in turn, so the order of the draws is part of the result:
 * a draw added, dropped or moved changes the bars after it. Variance, last move, close and the
 * count of flat bars left carry over from bar to bar.
 */
#include "tools/kdj/commands/SampleSeries.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include <fmt/format.h>

#include "tools/kdj/input/Timestamp.h"

namespace {

constexpr std::int64_t MsPerDay = 86'400'000;

// Draws from the engine's raw bits only, so that every platform draws the same
// numbers (the standard distributions differ between libraries).
class Draws {
public:
    explicit Draws(std::uint64_t seed) : engine_(seed) {}

    // Uniform in (0, 1).
    double Uniform() { return (static_cast<double>(engine_() >> 11) + 0.5) * 0x1p-53; }

    double Normal() {
        // Box-Muller: two uniform draws give one normal value. Uniform never returns 0, which
        // keeps the logarithm finite.
        const double radius = std::sqrt(-2.0 * std::log(Uniform()));
        return radius * std::cos(2.0 * std::numbers::pi * Uniform());
    }

    bool Chance(double probability) { return Uniform() < probability; }

    std::int32_t Between(std::int32_t low, std::int32_t high) {
        // The + 1 lets high itself come up: for 3 to 12, a draw of 0.95 gives 3 + 9 = 12.
        return low + static_cast<std::int32_t>(Uniform() * static_cast<double>(high - low + 1));
    }

private:
    std::mt19937_64 engine_;
};

// The lower bound keeps prices above 0, so the logarithms of their ratios stay finite.
double OnGrid(double price) { return std::max(0.01, std::round(price * 100.0) / 100.0); }

// Weekday of a day count since 1970-01-01, a Thursday: 0 is Monday.
std::int64_t Weekday(std::int64_t day) { return ((day % 7) + 7 + 3) % 7; }

std::int64_t NextWeekday(std::int64_t day) {
    while (Weekday(day) >= 5) {
        ++day;
    }
    return day;
}

}  // namespace

std::vector<SampleBar> SampleSeries(const SampleSettings& settings) {
    // Volatility clusters: each day's variance follows the last move and the
    // last variance, around a long-run daily volatility of 1.6%.
    constexpr double LongRunVariance = 0.016 * 0.016;
    constexpr double Reaction = 0.08;
    constexpr double Persistence = 0.88;
    constexpr double Ceiling = 6.0 * LongRunVariance;
    // With the two weights this makes the long-run variance its own resting point: 0.04 + 0.08 +
    // 0.88 = 1.
    constexpr double Floor = LongRunVariance * (1.0 - Reaction - Persistence);
    constexpr double Drift = 0.0002;

    Draws draws(settings.Seed);
    std::vector<SampleBar> bars;
    bars.reserve(static_cast<std::size_t>(std::max(settings.Bars, 0)));
    double variance = LongRunVariance;
    double lastMove = 0.0;
    double close = 100.0;
    std::int32_t flatLeft = 0;
    // A start on a weekend moves to Monday: day 2, a Saturday, becomes day 4.
    std::int64_t day = NextWeekday(settings.Start / MsPerDay);
    for (std::int32_t bar = 0; bar < settings.Bars; ++bar, day = NextWeekday(day + 1)) {
        SampleBar sample{};
        sample.Prices.Time = day * MsPerDay;
        // No draw is made on the first bar or inside a flat stretch, and the bar that starts a
        // stretch counts as one of its 3 to 12.
        if (flatLeft == 0 && bar > 0 && draws.Chance(0.012)) {
            flatLeft = draws.Between(3, 12);
        }
        if (flatLeft > 0) {
            // A halt or a market without trades: the price stands still.
            --flatLeft;
            sample.Prices = PriceRow{sample.Prices.Time, close, close, close, close, 0.0};
            bars.push_back(sample);
            continue;
        }
        variance = std::min(Ceiling, Floor + Reaction * lastMove * lastMove + Persistence * variance);
        const double volatility = std::sqrt(variance);
        double gap = 0.0;
        if (bar > 0 && draws.Chance(0.05)) {
            gap = (draws.Chance(0.5) ? 1.0 : -1.0) * volatility * (1.0 + 3.0 * draws.Uniform());
        }
        const double move = Drift + volatility * draws.Normal();
        const double open = OnGrid(close * std::exp(gap));
        const double next = OnGrid(open * std::exp(move));
        // Rounding keeps order, so the high is never below open or close, nor the low above them.
        const double high = OnGrid(std::max(open, next) * std::exp(0.5 * volatility * std::fabs(draws.Normal())));
        const double low = OnGrid(std::min(open, next) * std::exp(-0.5 * volatility * std::fabs(draws.Normal())));
        lastMove = std::log(next / open);
        close = next;
        sample.Prices = PriceRow{sample.Prices.Time, open, high, low, close, 0.0};
        // Volume grows with the day's whole move, gap included: 2% gives a factor of 1.5.
        sample.Volume = static_cast<std::int64_t>(std::round(800'000.0 * std::exp(0.35 * draws.Normal()) *
                                                             (1.0 + 25.0 * std::fabs(std::log(close / open) + gap))));
        bars.push_back(sample);
    }
    return bars;
}

std::string FormatSampleCsv(const std::vector<SampleBar>& bars) {
    std::string text = "date,open,high,low,close,volume\n";
    for (const SampleBar& bar : bars) {
        text += fmt::format("{},{:.2f},{:.2f},{:.2f},{:.2f},{}\n", FormatTimestamp(bar.Prices.Time, false),
                            bar.Prices.Open, bar.Prices.High, bar.Prices.Low, bar.Prices.Close, bar.Volume);
    }
    return text;
}
