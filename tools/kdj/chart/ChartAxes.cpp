#include "kdj/chart/ChartAxes.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <iterator>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "price_reader/text_forms/Timestamp.h"

namespace kdj_cli {

ValueAxis RoundAxis(double low, double high, int wanted) {
    // A span within the values' last digits is drawn as flat: round steps
    // across it would be too small to move a tick.
    if (!(high - low > std::max({std::fabs(low), std::fabs(high), 1e-300}) * 1e-12)) {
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
    axis.Decimals = static_cast<int>(decimals);
    return axis;
}

namespace {

using price_reader::DayNumber;

constexpr std::int64_t MsPerMinute = 60'000;

std::int64_t MonthOf(std::int64_t time) {
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{DayNumber(time)}}};
    return std::int64_t{static_cast<int>(date.year())} * 12 + std::int64_t{static_cast<unsigned>(date.month())} - 1;
}

// The period a time lies in, as a number that changes when a new one begins.
using PeriodKind = std::function<std::int64_t(std::int64_t)>;

constexpr std::size_t KindCount = 13;

const std::array<PeriodKind, KindCount>& PeriodKinds() {
    const auto every = [](std::int64_t length) {
        return [length](std::int64_t time) { return time >= 0 ? time / length : (time + 1) / length - 1; };
    };
    static const std::array<PeriodKind, KindCount> kinds{{
        {[](std::int64_t t) { return MonthOf(t) / 12; }},
        {[](std::int64_t t) { return MonthOf(t) / 6; }},
        {[](std::int64_t t) { return MonthOf(t) / 3; }},
        {MonthOf},
        {[](std::int64_t t) { return (DayNumber(t) + 3) / 7; }},  // weeks from Monday
        {DayNumber},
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

constexpr std::size_t FirstDated = 4;      // weeks and days are labelled with dates
constexpr std::size_t FirstWithinDay = 6;  // the kinds from here on are parts of a day

// The coarsest kind of period that begins at `bar`, up to `finest`: a day's
// start outranks a 15:00, a month's a day's.
std::size_t CoarsestStart(const std::vector<std::int64_t>& times, std::size_t bar, std::size_t finest) {
    std::size_t kind = 0;
    while (kind < finest && PeriodKinds()[kind](times[bar]) == PeriodKinds()[kind](times[bar - 1])) {
        ++kind;
    }
    return kind;
}

constexpr std::size_t NoPeriod = KindCount;  // labels where no period begins

// 2024 for years, 2024-03 for months and quarters, 2024-03-15 for weeks and
// days. Within a day 09:30; where the label is the first of its day on the
// axis, the date, with the time of day too unless the bar opens the day.
// Where no period begins, the time to the second, and on the first label of
// a day the date too (alone at midnight).
std::string LabelText(const std::vector<std::int64_t>& times, std::size_t bar, std::size_t kindIndex,
                      bool firstOfDay) {
    if (kindIndex == NoPeriod) {
        const bool midnight = price_reader::IsMidnight(times[bar], price_reader::NoZone);
        const std::string full = price_reader::FormatTimestamp(times[bar], price_reader::NoZone, !midnight);
        return firstOfDay || midnight ? full : full.substr(11);
    }
    const std::string full = price_reader::FormatTimestamp(times[bar], price_reader::NoZone, true);
    if (kindIndex == 0) {
        return full.substr(0, 4);
    }
    if (kindIndex < FirstDated) {
        return full.substr(0, 7);
    }
    if (kindIndex < FirstWithinDay) {
        return full.substr(0, 10);
    }
    if (!firstOfDay) {
        return full.substr(11, 5);
    }
    const bool opensDay = bar > 0 && DayNumber(times[bar]) != DayNumber(times[bar - 1]);
    return opensDay ? full.substr(0, 10) : full.substr(0, 16);
}

// The median distance between successive starts, in bars.
double MedianSpacing(const std::vector<std::size_t>& starts) {
    if (starts.size() < 2) {
        return 0.0;
    }
    std::vector<std::size_t> spacings;
    for (std::size_t i = 1; i < starts.size(); ++i) {
        spacings.push_back(starts[i] - starts[i - 1]);
    }
    const auto middle = spacings.begin() + static_cast<std::ptrdiff_t>(spacings.size() / 2);
    std::nth_element(spacings.begin(), middle, spacings.end());
    return static_cast<double>(*middle);
}

// Labels are 11-pixel text, about 7 pixels a character (bold digits are
// wider than plain ones); no text comes nearer than TextGap to the next, nor
// a label's centre nearer to the end of the axis than half a date.
constexpr double CharacterWidth = 7.0;
constexpr double TextGap = 12.0;
constexpr double LeastEdgeRoom = 36.0;

double TextWidth(const std::string& text) { return CharacterWidth * static_cast<double>(text.size()); }

// Labels placed one by one among those already on the axis, each where its
// text fits: at least `gap` from its neighbours, further where the texts are
// wide, and within the axis.
class LabelPlacement {
public:
    LabelPlacement(const std::vector<std::int64_t>& times, double barWidth, double gap)
        : times_(times), barWidth_(barWidth), gap_(gap) {}

    // Places the label of a period of kind `kind` at `bar` unless it would
    // crowd another. Within a day, the first label of each day is dated: one
    // placed before it takes the date over, and it shows the time alone.
    void Place(std::size_t bar, std::size_t kind) {
        const auto next = std::lower_bound(labels_.begin(), labels_.end(), bar,
                                           [](const TimeLabel& label, std::size_t at) { return label.Bar < at; });
        const bool withinDay = kind >= FirstWithinDay;
        const bool firstOfDay = next == labels_.begin() || DayOfBar(std::prev(next)->Bar) != DayOfBar(bar);
        const bool dated = withinDay ? firstOfDay : kind >= FirstDated;
        const TimeLabel label{bar, LabelText(times_, bar, kind, firstOfDay), dated};
        std::optional<TimeLabel> after;
        if (next != labels_.end()) {
            const bool undated = withinDay && firstOfDay && DayOfBar(next->Bar) == DayOfBar(bar);
            after = undated ? TimeLabel{next->Bar, LabelText(times_, next->Bar, kind, false), false} : *next;
        }
        if (!WithinAxis(label) || (next != labels_.begin() && !Apart(*std::prev(next), label)) ||
            (after && !Apart(label, *after))) {
            return;
        }
        if (after) {
            *next = *after;
        }
        labels_.insert(next, label);
    }

    std::vector<TimeLabel> Labels() && { return std::move(labels_); }

private:
    std::int64_t DayOfBar(std::size_t bar) const { return DayNumber(times_[bar]); }

    double Centre(std::size_t bar) const { return (static_cast<double>(bar) + 0.5) * barWidth_; }

    bool WithinAxis(const TimeLabel& label) const {
        const double room = std::max(LeastEdgeRoom, TextWidth(label.Text) / 2.0);
        const double length = static_cast<double>(times_.size()) * barWidth_;
        return Centre(label.Bar) >= room && Centre(label.Bar) <= length - room;
    }

    bool Apart(const TimeLabel& left, const TimeLabel& right) const {
        const double needed = std::max(gap_, (TextWidth(left.Text) + TextWidth(right.Text)) / 2.0 + TextGap);
        return Centre(right.Bar) - Centre(left.Bar) >= needed;
    }

    const std::vector<std::int64_t>& times_;
    double barWidth_;
    double gap_;
    std::vector<TimeLabel> labels_;  // in the order of their bars
};

}  // namespace

std::vector<TimeLabel> TimeLabels(const std::vector<std::int64_t>& times, double barWidth, double gap) {
    const auto& kinds = PeriodKinds();
    const double spacingWanted = gap / barWidth;  // in bars
    for (std::size_t kind = kinds.size(); kind-- > 0;) {
        const std::vector<std::size_t> starts = PeriodStarts(times, kinds[kind]);
        // The finest kind that fits; years however crowded, thinned out below.
        if (starts.empty() || (kind > 0 && (starts.size() < 2 || MedianSpacing(starts) < spacingWanted))) {
            continue;
        }
        // Where labels would crowd each other, those of coarser periods win,
        // and among equals the earlier.
        std::vector<std::pair<std::size_t, std::size_t>> byRank;  // coarsest period begun, bar
        for (const std::size_t bar : starts) {
            byRank.emplace_back(CoarsestStart(times, bar, kind), bar);
        }
        std::sort(byRank.begin(), byRank.end());
        LabelPlacement placement(times, barWidth, gap);
        for (const auto& [rank, bar] : byRank) {
            placement.Place(bar, kind);
        }
        return std::move(placement).Labels();
    }
    // No calendar period begins among the bars: labels as often as they fit.
    LabelPlacement placement(times, barWidth, gap);
    for (std::size_t bar = 0; bar < times.size(); ++bar) {
        placement.Place(bar, NoPeriod);
    }
    return std::move(placement).Labels();
}

std::string ZoneCaption(const std::vector<price_reader::PriceRow>& rows) {
    const auto named = [](price_reader::WrittenZone zone) {
        return zone == price_reader::NoZone ? std::string("no zone") : price_reader::ZoneName(zone);
    };
    std::vector<std::size_t> changes;
    for (std::size_t bar = 1; bar < rows.size(); ++bar) {
        if (rows[bar].Zone != rows[bar - 1].Zone) {
            changes.push_back(bar);
        }
    }
    const price_reader::WrittenZone first = rows.empty() ? price_reader::NoZone : rows.front().Zone;
    if (changes.empty()) {
        return first == price_reader::NoZone    ? "times as in the file, which names no zone"
               : first == price_reader::UtcZone ? "times in UTC"
                                  : fmt::format("times in {}, as in the file", price_reader::ZoneName(first));
    }
    constexpr std::size_t MostNamed = 3;
    std::string caption = "times as in the file: " + named(first);
    for (std::size_t i = 0; i < std::min(changes.size(), MostNamed); ++i) {
        const price_reader::PriceRow& row = rows[changes[i]];
        caption += fmt::format(", {} from {}", named(row.Zone),
                               price_reader::FormatTimestamp(row.Time, row.Zone, true).substr(0, 16));
    }
    if (changes.size() > MostNamed) {
        caption += fmt::format(" and {} more changes", changes.size() - MostNamed);
    }
    return caption + " (the offset changes)";
}

}  // namespace kdj_cli
