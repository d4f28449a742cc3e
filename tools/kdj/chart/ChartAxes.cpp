#include "tools/kdj/chart/ChartAxes.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>

#include <fmt/format.h>

#include "tools/kdj/input/Timestamp.h"

ValueAxis RoundAxis(double low, double high, int wanted) {
    if (!(high > low)) {
        const double spread = std::fabs(low) > 0.0 ? std::fabs(low) * 0.01 : 1.0;
        low -= spread;
        high += spread;
    }
    const double rough = (high - low) / static_cast<double>(wanted);
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    double step = power * 10.0;
    for (const double factor : {1.0, 2.0, 2.5, 5.0}) {
        if (power * factor >= rough) {
            step = power * factor;
            break;
        }
    }
    ValueAxis axis{low, high, {}, 0};
    for (double tick = std::ceil(low / step) * step; tick <= high + step * 1e-9; tick += step) {
        axis.Ticks.push_back(std::fabs(tick) < step * 1e-9 ? 0.0 : tick);
    }
    const double decimals = -std::floor(std::log10(step) + 1e-9) + (step / power == 2.5 ? 1.0 : 0.0);
    axis.Decimals = decimals > 0.0 ? static_cast<int>(decimals) : 0;
    return axis;
}

namespace {

constexpr std::int64_t MsPerMinute = 60'000;
constexpr std::int64_t MsPerDay = 1440 * MsPerMinute;

std::int64_t DayOf(std::int64_t time) {
    const std::int64_t days = time / MsPerDay;
    return time % MsPerDay < 0 ? days - 1 : days;
}

std::int64_t MonthOf(std::int64_t time) {
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{DayOf(time)}}};
    return std::int64_t{static_cast<int>(date.year())} * 12 + std::int64_t{static_cast<unsigned>(date.month())} - 1;
}

// The period a time lies in, as a number that changes when a new one begins.
using PeriodKind = std::function<std::int64_t(std::int64_t)>;

const std::array<PeriodKind, 13>& PeriodKinds() {
    const auto every = [](std::int64_t length) {
        return [length](std::int64_t time) { return time >= 0 ? time / length : (time + 1) / length - 1; };
    };
    static const std::array<PeriodKind, 13> kinds{{
        {[](std::int64_t t) { return MonthOf(t) / 12; }},
        {[](std::int64_t t) { return MonthOf(t) / 6; }},
        {[](std::int64_t t) { return MonthOf(t) / 3; }},
        {MonthOf},
        {[](std::int64_t t) { return (DayOf(t) + 3) / 7; }},  // weeks from Monday
        {DayOf},
        {every(360 * MsPerMinute)},
        {every(180 * MsPerMinute)},
        {every(60 * MsPerMinute)},
        {every(30 * MsPerMinute)},
        {every(15 * MsPerMinute)},
        {every(5 * MsPerMinute)},
        {every(MsPerMinute)},
    }};
    return kinds;
}

std::vector<std::size_t> PeriodStarts(const std::vector<std::int64_t>& times, const PeriodKind& kind) {
    std::vector<std::size_t> starts;
    for (std::size_t bar = 1; bar < times.size(); ++bar) {
        if (kind(times[bar]) != kind(times[bar - 1])) {
            starts.push_back(bar);
        }
    }
    return starts;
}

// 2024 for years, 2024-03 for months and quarters, 2024-03-15 for weeks and
// days, 03-15 09:30 within a day.
std::string LabelText(std::int64_t time, std::size_t kindIndex) {
    const std::string full = FormatTimestamp(time, true);
    if (kindIndex == 0) {
        return full.substr(0, 4);
    }
    if (kindIndex <= 3) {
        return full.substr(0, 7);
    }
    if (kindIndex <= 5) {
        return full.substr(0, 10);
    }
    return full.substr(5, 11);
}

}  // namespace

std::vector<TimeLabel> TimeLabels(const std::vector<std::int64_t>& times, std::size_t most) {
    const auto& kinds = PeriodKinds();
    most = std::max<std::size_t>(most, 1);
    std::vector<TimeLabel> labels;
    for (std::size_t kind = kinds.size(); kind-- > 0;) {
        const std::vector<std::size_t> starts = PeriodStarts(times, kinds[kind]);
        // The finest kind that fits; years thinned out when even they do not.
        if (starts.empty() || (starts.size() > most && kind > 0)) {
            continue;
        }
        const std::size_t step = (starts.size() + most - 1) / most;
        for (std::size_t i = 0; i < starts.size(); i += step) {
            labels.push_back(TimeLabel{starts[i], LabelText(times[starts[i]], kind)});
        }
        return labels;
    }
    // No calendar period begins among the bars: evenly spaced labels.
    const std::size_t step = std::max<std::size_t>(1, (times.size() + most - 1) / most);
    for (std::size_t bar = 0; bar < times.size(); bar += step) {
        labels.push_back(TimeLabel{bar, FormatTimestamp(times[bar], !IsMidnight(times[bar]))});
    }
    return labels;
}
