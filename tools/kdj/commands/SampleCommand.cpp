#include "tools/kdj/commands/Commands.h"

#include <stdexcept>

#include <fmt/format.h>

#include "tools/kdj/output/OutputFile.h"
#include "tools/kdj/commands/SampleSeries.h"
#include "price_reader/Timestamp.h"

int SampleCommand(const SampleRequest& request) {
    const std::optional<ParsedTime> start = ParseTimestamp(request.Start, DayMonthOrder::MonthFirst);
    if (!start || start->Form != TimeForm::Calendar || !IsMidnight(start->Time, start->Zone)) {
        throw std::runtime_error(fmt::format("--start {}: not a date", request.Start));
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
