/*
 * Generates synthetic price bars and writes them as CSV text. SampleSeries takes its random
 * numbers from one seeded Draws and its times from a BarClock, and carries the close, the
 * variance, the last move and the rest of a flat stretch from bar to bar. Each draw advances the
 * same engine, so adding, dropping or moving one changes the bars after it. SampleBarsThatFit
 * counts by the same weekdays and trading minutes as the clock steps through.
 */
#include "sample_prices/SampleSeries.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include <fmt/format.h>

#include "price_reader/text_forms/Timestamp.h"

namespace sample_prices {

namespace {

constexpr std::int64_t MsPerMinute = 60'000;
constexpr std::int64_t MsPerDay = 1440 * MsPerMinute;
constexpr std::int64_t OpensAt = (9 * 60 + 30) * MsPerMinute;
constexpr std::int64_t TradingMinutes = 390;

// Draws from the engine's raw bits only, so that every platform draws the same
// numbers (the standard distributions differ between libraries).
class Draws {
public:
    explicit Draws(std::uint64_t seed) : engine_(seed) {}

    // Uniform in (0, 1).
    double Uniform() { return (static_cast<double>(engine_() >> 11) + 0.5) * 0x1p-53; }

    // The Box-Muller transform, keeping only the cosine half, so each call uses up two uniform
    // draws. The half added in Uniform keeps its result above zero, and with it the logarithm
    // finite.
    double Normal() {
        const double radius = std::sqrt(-2.0 * std::log(Uniform()));
        return radius * std::cos(2.0 * std::numbers::pi * Uniform());
    }

    bool Chance(double probability) { return Uniform() < probability; }

    std::int32_t Between(std::int32_t low, std::int32_t high) {
        return low + static_cast<std::int32_t>(Uniform() * static_cast<double>(high - low + 1));
    }

private:
    std::mt19937_64 engine_;
};

// The lower bound of one grid step keeps prices above zero, which the logarithms and divisions in
// SampleSeries need.
double OnGrid(double price) { return std::max(0.01, std::round(price * 100.0) / 100.0); }

// Weekday of a day count since 1970-01-01, a Thursday: 0 is Monday.
std::int64_t Weekday(std::int64_t day) { return ((day % 7) + 7 + 3) % 7; }

std::int64_t NextWeekday(std::int64_t day) {
    while (Weekday(day) >= 5) {
        ++day;
    }
    return day;
}

std::int64_t MinutesPerBar(SampleInterval interval) {
    switch (interval) {
        case SampleInterval::Minute: return 1;
        case SampleInterval::FiveMinutes: return 5;
        case SampleInterval::Hour: return 60;
        case SampleInterval::Day: break;
    }
    return TradingMinutes;
}

// 9999-12-31, in days since 1970.
constexpr std::int64_t LastDay = 2'932'896;

// Rounds up, so that a shorter last bar counts: for an hour (390 + 59) / 60 gives 7, for a day 779
// / 390 gives 1.
std::int64_t BarsPerDay(SampleInterval interval) {
    const std::int64_t minutes = MinutesPerBar(interval);
    return (TradingMinutes + minutes - 1) / minutes;
}

// Both ends count. A whole week holds five weekdays wherever it starts, so the loop looks at six
// days at most: Monday to the Tuesday of the next week is nine days, one week and two more, giving
// 7.
std::int64_t WeekdaysBetween(std::int64_t first, std::int64_t last) {
    if (last < first) {
        return 0;
    }
    const std::int64_t weeks = (last - first + 1) / 7;
    std::int64_t weekdays = weeks * 5;
    for (std::int64_t day = first + weeks * 7; day <= last; ++day) {
        weekdays += Weekday(day) < 5 ? 1 : 0;
    }
    return weekdays;
}

// The bar times: each trading day's bars from its open.
class BarClock {
public:
    BarClock(std::int64_t start, SampleInterval interval)
        : day_(NextWeekday(start / MsPerDay)),
          minutes_(MinutesPerBar(interval)),
          daily_(interval == SampleInterval::Day) {}

    std::int64_t Time() const { return daily_ ? day_ * MsPerDay : day_ * MsPerDay + OpensAt + minute_ * MsPerMinute; }
    bool OpensDay() const { return minute_ == 0; }
    // Hourly bars start at minutes 0 to 360; the next step, 420, is past the 390 of a day and
    // moves on to the next weekday. A daily clock stays at minute 0, so OpensDay holds for each of
    // its bars.
    void Next() {
        minute_ += minutes_;
        if (daily_ || minute_ >= TradingMinutes) {
            minute_ = 0;
            day_ = NextWeekday(day_ + 1);
        }
    }

private:
    std::int64_t day_;
    std::int64_t minute_ = 0;
    std::int64_t minutes_;
    bool daily_;
};

}  // namespace

std::optional<SampleInterval> SampleIntervalOf(std::string_view text) {
    if (text == "1m") {
        return SampleInterval::Minute;
    }
    if (text == "5m") {
        return SampleInterval::FiveMinutes;
    }
    if (text == "1h") {
        return SampleInterval::Hour;
    }
    if (text == "1d") {
        return SampleInterval::Day;
    }
    return std::nullopt;
}

std::int64_t SampleBarsThatFit(std::int64_t start, SampleInterval interval) {
    return WeekdaysBetween(start / MsPerDay, LastDay) * BarsPerDay(interval);
}

std::vector<price_reader::PriceRow> SampleSeries(const SampleSettings& settings) {
    // A bar's share of a trading day: variance, drift and volume scale with it
    // (exactly 1 for daily bars).
    const double share =
        static_cast<double>(MinutesPerBar(settings.Interval)) / static_cast<double>(TradingMinutes);
    // Volatility clusters: each bar's variance follows the last move and the
    // last variance, around a long-run daily volatility of 1.6%.
    const double longRunVariance = 0.016 * 0.016 * share;
    constexpr double Reaction = 0.08;
    constexpr double Persistence = 0.88;
    const double ceiling = 6.0 * longRunVariance;
    // This is 0.04 of the long-run variance, the part that Reaction and Persistence leave over:
    // when the last squared move and the last variance both equal the long-run value, the update
    // returns it unchanged.
    const double floor = longRunVariance * (1.0 - Reaction - Persistence);
    const double drift = 0.0002 * share;
    // Beyond a quarter and four times the start, each bar takes back a share of
    // the excess, so that the walk stays in a realistic range.
    constexpr double Start = 100.0;
    const double band = std::log(4.0);
    const double pull = 0.05 * share;

    Draws draws(settings.Seed);
    std::vector<price_reader::PriceRow> bars;
    bars.reserve(static_cast<std::size_t>(std::max(settings.Bars, 0)));
    double variance = longRunVariance;
    double lastMove = 0.0;
    double close = Start;
    std::int32_t flatLeft = 0;
    BarClock clock(settings.Start, settings.Interval);
    for (std::int32_t bar = 0; bar < settings.Bars; ++bar, clock.Next()) {
        const std::int64_t time = clock.Time();
        // The tests before Chance short-circuit, so no number is drawn on the first bar or inside
        // a flat stretch.
        if (flatLeft == 0 && bar > 0 && draws.Chance(0.012)) {
            flatLeft = draws.Between(3, 12);
        }
        if (flatLeft > 0) {
            // A halt or a market without trades: the price stands still.
            --flatLeft;
            // Variance, last move and close stay as they were, so trading resumes from the state
            // before the stretch. The continue still runs clock.Next() in the loop header.
            bars.push_back(price_reader::PriceRow{time, close, close, close, close, 0.0});
            continue;
        }
        variance = std::min(ceiling, floor + Reaction * lastMove * lastMove + Persistence * variance);
        const double volatility = std::sqrt(variance);
        double gap = 0.0;
        if (bar > 0 && clock.OpensDay() && draws.Chance(0.05)) {
            gap = (draws.Chance(0.5) ? 1.0 : -1.0) * volatility * (1.0 + 3.0 * draws.Uniform());
        }
        const double level = std::log(close / Start);
        // At a close of 500 the level is log 5 = 1.609, 0.223 above the band of 1.386, and a daily
        // bar's move loses 0.05 * 0.223 = 0.011. At 20 the excess is -0.223 and the move gains as
        // much.
        const double excess = level > band ? level - band : level < -band ? level + band : 0.0;
        const double move = excess == 0.0 ? drift + volatility * draws.Normal()
                                          : drift + volatility * draws.Normal() - pull * excess;
        const double open = OnGrid(close * std::exp(gap));
        const double next = OnGrid(open * std::exp(move));
        // Open and next are on the grid already, so rounding cannot bring the high below them, nor
        // the low above them.
        const double high = OnGrid(std::max(open, next) * std::exp(0.5 * volatility * std::fabs(draws.Normal())));
        const double low = OnGrid(std::min(open, next) * std::exp(-0.5 * volatility * std::fabs(draws.Normal())));
        lastMove = std::log(next / open);
        close = next;
        // Reads the close just updated, so the logarithm is this bar's own move. A move and gap of
        // 0.02 together give a factor of 1 + 25 * 0.02 = 1.5 before the random part.
        const double volume = std::round(800'000.0 * share * std::exp(0.35 * draws.Normal()) *
                                         (1.0 + 25.0 * std::fabs(std::log(close / open) + gap)));
        bars.push_back(price_reader::PriceRow{time, open, high, low, close, volume});
    }
    return bars;
}

std::string FormatSampleCsv(const std::vector<price_reader::PriceRow>& bars, bool intraday) {
    std::string text = intraday ? "time,open,high,low,close,volume\n" : "date,open,high,low,close,volume\n";
    // An estimate of the row length that spares reallocations; longer rows still fit, as the
    // string grows.
    text.reserve(bars.size() * 56 + text.size());
    for (const price_reader::PriceRow& bar : bars) {
        text += fmt::format("{},{:.2f},{:.2f},{:.2f},{:.2f},{:.0f}\n",
                            price_reader::FormatTimestamp(bar.Time, price_reader::NoZone, intraday), bar.Open, bar.High,
                            bar.Low, bar.Close, bar.Volume);
    }
    return text;
}

}  // namespace sample_prices
