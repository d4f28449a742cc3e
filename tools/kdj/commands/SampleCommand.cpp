/*
 * Makes a price file of invented bars from a seed, after checking that the start is a plain date
 * and that the bars fit before the last date kdj reads. The series is formatted whole in memory
 * before the output is written.
 */
#include "kdj/commands/Commands.h"

#include <stdexcept>

#include <fmt/format.h>

#include "kdj/commands/UsageError.h"
#include "kdj/output/OutputFile.h"
#include "price_reader/InputError.h"
#include "price_reader/text_forms/Printable.h"
#include "price_reader/text_forms/Timestamp.h"
#include "sample_prices/SampleSeries.h"

namespace kdj_cli {

int SampleCommand(const SampleRequest& request) {
    const std::optional<price_reader::ParsedTime> start =
        price_reader::ParseTimestamp(request.Start, price_reader::DayMonthOrder::MonthFirst);
    // Epoch seconds and the like are refused, and so is a date with a time such as 09:30.
    if (!start || start->Form != price_reader::TimeForm::Calendar ||
        !price_reader::IsMidnight(start->Time, start->Zone)) {
        throw std::runtime_error(fmt::format("--start {}: not a date", price_reader::Excerpt(request.Start)));
    }
    sample_prices::SampleSettings settings;
    settings.Bars = request.Bars;
    settings.Seed = request.Seed;
    settings.Start = start->Time;
    // The interval must be one that SampleIntervalOf knows, as its result is used without a test.
    settings.Interval = *sample_prices::SampleIntervalOf(request.Interval);
    if (const std::int64_t fit = sample_prices::SampleBarsThatFit(settings.Start, settings.Interval);
        request.Bars > fit) {
        throw UsageError(fmt::format("--bars {}: {} bars from {} would run past 9999-12-31, the last date kdj "
                                     "reads; {} fit",
                                     request.Bars, request.Interval, price_reader::Excerpt(request.Start), fit));
    }
    // The last argument is true for intervals shorter than a day, whose rows need a time.
    WriteFileWhole(request.Out,
                   sample_prices::FormatSampleCsv(sample_prices::SampleSeries(settings),
                                                  settings.Interval != sample_prices::SampleInterval::Day));
    return 0;
}

}  // namespace kdj_cli
