#include "tools/kdj/commands/Commands.h"

#include <stdexcept>

#include <fmt/format.h>

#include "price_reader/InputError.h"
#include "price_reader/text_forms/Printable.h"
#include "price_reader/text_forms/Timestamp.h"
#include "tools/kdj/commands/SampleSeries.h"
#include "tools/kdj/commands/UsageError.h"
#include "tools/kdj/output/OutputFile.h"

namespace kdj_cli {

int SampleCommand(const SampleRequest& request) {
    const std::optional<price_reader::ParsedTime> start =
        price_reader::ParseTimestamp(request.Start, price_reader::DayMonthOrder::MonthFirst);
    if (!start || start->Form != price_reader::TimeForm::Calendar ||
        !price_reader::IsMidnight(start->Time, start->Zone)) {
        throw std::runtime_error(fmt::format("--start {}: not a date", price_reader::Excerpt(request.Start)));
    }
    SampleSettings settings;
    settings.Bars = request.Bars;
    settings.Seed = request.Seed;
    settings.Start = start->Time;
    settings.Interval = *SampleIntervalOf(request.Interval);
    if (const std::int64_t fit = SampleBarsThatFit(settings.Start, settings.Interval); request.Bars > fit) {
        throw UsageError(fmt::format("--bars {}: {} bars from {} would run past 9999-12-31, the last date kdj "
                                     "reads; {} fit",
                                     request.Bars, request.Interval, price_reader::Excerpt(request.Start), fit));
    }
    WriteFileWhole(request.Out,
                   FormatSampleCsv(SampleSeries(settings), settings.Interval != SampleInterval::Day));
    return 0;
}

}  // namespace kdj_cli
