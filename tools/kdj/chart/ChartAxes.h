#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "price_reader/PriceFile.h"

namespace kdj_cli {

// A value axis: the range it shows and the values that carry a label.
struct ValueAxis {
    double Low;
    double High;
    std::vector<double> Ticks;
    int Decimals;  // that tell the ticks apart: below 0 for ticks tens and more apart
};

// An axis from `low` to `high` (widened when they are equal, or too close to
// tell apart in round steps), with round ticks
// 1, 2, 2.5 or 5 times a power of ten apart, about `wanted` of them.
ValueAxis RoundAxis(double low, double high, int wanted);

// A date label on the bar that opens a calendar period.
struct TimeLabel {
    std::size_t Bar;  // index among the bars shown
    std::string Text;
    bool Dated;  // gives the day's date, not only a time, a month or a year
};

// Labels at the starts of calendar periods (years, quarters, months, weeks,
// days, hours, minutes): the finest kind whose starts stand, as a rule, at
// least `gap` pixels apart when each bar is `barWidth` wide. A label stands
// where its text fits: `gap` from its neighbours at least, further where the
// texts are wider, and wholly on the axis; where labels would crowd each
// other, those of coarser periods win (a day's start over its 15:00). Within
// a day a label gives the time of day, and the first label of each day on the
// axis its date (with the time, unless the bar opens the day), so that the
// axis's first label is always dated. Bars without a period start of any kind
// get labels as often as they fit. The times are those of the file's clock
// (LocalTime).
std::vector<TimeLabel> TimeLabels(const std::vector<std::int64_t>& times, double barWidth, double gap);

// What the date axis says of the zone of the bars' times: UTC, the file's
// offset, or that the file names none; and where the file's offset changes
// (daylight saving), the offset from each change on.
std::string ZoneCaption(const std::vector<price_reader::PriceRow>& rows);

}  // namespace kdj_cli
