// Where a local clock without a zone could be repeating an hour: daylight
// saving ends in March or April south of the equator, in October or November
// north of it, always before 04:00.

#include <gtest/gtest.h>

#include "price_reader/internal/TimedCsv.h"
#include "price_reader/text_forms/Timestamp.h"

namespace price_reader {
namespace {

struct Case {
    const char* Time;
    bool MayRepeat;
};

const Case Cases[] = {
    {"2024-11-03 01:30", true},          {"2024-10-27 02:30", true},  {"2024-04-07 02:15", true},
    {"2024-03-31 00:00:01", true},       {"2024-11-03 03:59:59.999", true}, {"2024-11-03 04:00", false},
    {"2024-01-05 01:30", false},         {"2024-11-03 09:30", false}, {"2024-09-29 02:30", false},
    {"2024-12-01 00:30", false},         {"2024-11-03 01:30:00-04:00", false}, {"2024-11-03 01:30:00Z", false},
};

TEST(LocalClock, MayRepeatAnHourOnlyBefore4InTheMonthsDaylightSavingEnds) {
    for (const Case& c : Cases) {
        const std::optional<ParsedTime> time = ParseTimestamp(c.Time, DayMonthOrder::MonthFirst);
        ASSERT_TRUE(time) << c.Time;
        EXPECT_EQ(LocalClockMayRepeat(time->Time, time->Zone), c.MayRepeat) << c.Time;
    }
}

}  // namespace
}  // namespace price_reader
