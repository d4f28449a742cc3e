#include "tools/kdj/commands/Commands.h"

#include <stdexcept>

#include <fmt/format.h>

#include "tools/kdj/output/OutputFile.h"
#include "tools/kdj/commands/SampleSeries.h"
#include "price_reader/Timestamp.h"
#include "price_reader/InputError.h"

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
    WriteFileWhole(request.Out,
                   FormatSampleCsv(SampleSeries(settings), settings.Interval != SampleInterval::Day));
    return 0;
}

}  // namespace kdj_cli
