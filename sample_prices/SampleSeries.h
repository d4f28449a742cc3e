#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "price_reader/PriceFile.h"

namespace sample_prices {

// How long one bar of a sample lasts: a minute, five, an hour (trading hours
// 09:30 to 16:00, the last hour's bar half an hour), or a day.
enum class SampleInterval { Minute, FiveMinutes, Hour, Day };

// 1m, 5m, 1h or 1d; none for any other text.
std::optional<SampleInterval> SampleIntervalOf(std::string_view text);

struct SampleSettings {
    std::int32_t Bars = 500;
    std::uint64_t Seed = 1;
    std::int64_t Start = 0;  // the first bar's day, milliseconds since 1970 at midnight UTC
    SampleInterval Interval = SampleInterval::Day;
};

// How many bars of the interval fit from `start` (midnight, milliseconds since
// 1970) to the end of the year 9999, the last year a price file's dates name.
std::int64_t SampleBarsThatFit(std::int64_t start, SampleInterval interval);

// A synthetic series on weekdays: a random walk whose volatility comes in
// clusters, with opening gaps and flat stretches in which the price does not
// move, prices on a grid of 0.01, volumes in whole units. The price stays
// between a quarter and four times its start however many bars: beyond them
// it is drawn back. The same settings give the same series.
std::vector<price_reader::PriceRow> SampleSeries(const SampleSettings& settings);

// As a price file: date (time for intraday bars),open,high,low,close,volume.
std::string FormatSampleCsv(const std::vector<price_reader::PriceRow>& bars, bool intraday);

}  // namespace sample_prices
