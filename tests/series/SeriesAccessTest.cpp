/*
 * Checks reading a bound series some bars back and writing its current slot. One series of six
 * slots, 10 to 15, stands in the session's record, and CurrentBar decides which slot offset 0
 * means. The read tests run once through the reference and once through SlotsOf, so both forms
 * must agree on the value and on the LookbackDepth and LookbackFlag they leave in the record.
 */
#include "series/SeriesAccess.h"

#include <gtest/gtest.h>

#include <string>

#include "series/BindSeries.h"
#include "series/PathKey.h"
#include "stand_in_host/application/HostSession.h"

using namespace kdj;

namespace {

class SeriesAccessTest : public testing::Test {
protected:
    SeriesAccessTest() {
        // The series is entered by hand at position 0, the position ref names, so these tests do
        // not depend on a binding.
        record().SeriesIndex.emplace(PathKey(0, "/v1"), 0);
        record().SeriesTable.push_back({10, 11, 12, 13, 14, 15});
    }
    CQZBaseData& record() { return session.Record(); }

    stand_in::HostSession session;
    // Must stay declared after session, since members are initialised in that order and this one
    // takes the address of the session's record.
    SeriesRef ref{0.0, 0, &session.Record()};
};

// Every read, through the reference or through the slots found once for a
// stretch of work, keeps the same rules.
using Read = double (*)(const SeriesRef&, std::int32_t);
double ThroughReference(const SeriesRef& ref, std::int32_t offset) { return SeriesAt(ref, offset); }
// The slots are found anew at each read, after the test has set CurrentBar, because they are tied
// to the bar they were taken at.
double ThroughSlots(const SeriesRef& ref, std::int32_t offset) { return SeriesAt(SlotsOf(ref), offset); }

class SeriesReadTest : public SeriesAccessTest, public testing::WithParamInterface<Read> {
protected:
    double read(std::int32_t offset) const { return GetParam()(ref, offset); }
};

INSTANTIATE_TEST_SUITE_P(BothForms, SeriesReadTest, testing::Values(&ThroughReference, &ThroughSlots),
                         [](const testing::TestParamInfo<Read>& form) {
                             return std::string(form.param == &ThroughReference ? "Reference" : "Slots");
                         });

TEST_P(SeriesReadTest, ReadsAtOffsetsWithinTheSeries) {
    record().CurrentBar = 5;
    EXPECT_EQ(read(0), 15.0);
    EXPECT_EQ(read(2), 13.0);
    EXPECT_EQ(read(5), 10.0);
    EXPECT_EQ(record().LookbackDepth, 0);
    EXPECT_EQ(record().LookbackFlag, 0);
}

TEST_P(SeriesReadTest, NegativeOffsetReadsNothing) {
    for (const std::int32_t bar : {0, 5}) {
        record().CurrentBar = bar;
        EXPECT_EQ(read(-1), InvalidNumeric);
        // Bar minus INT32_MIN does not fit in 32 bits, so this offset shows that the sign is dealt
        // with before such a difference matters.
        EXPECT_EQ(read(INT32_MIN), InvalidNumeric);
    }
    EXPECT_EQ(record().LookbackDepth, 0);
    EXPECT_EQ(record().LookbackFlag, 0);
}

// Reads before bar 0 give bar 0 and raise the depth, never lower it.
TEST_P(SeriesReadTest, LookbackAccounting) {
    const struct {
        std::int32_t offset;
        std::int32_t depthAfter;
        std::int32_t flagAfter;
    } steps[] = {{3, 2, 1}, {2, 2, 1}, {1, 2, 1}, {5, 4, 1}, {INT32_MAX, INT32_MAX - 1, 1}};
    record().CurrentBar = 1;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.offset);
        EXPECT_EQ(read(step.offset), step.offset > 1 ? 10.0 : 11.0 - step.offset);
        EXPECT_EQ(record().LookbackDepth, step.depthAfter);
        EXPECT_EQ(record().LookbackFlag, step.flagAfter);
    }
}

TEST_P(SeriesReadTest, ShallowerReachLeavesDepthAndFlag) {
    record().CurrentBar = 0;
    // A reach of 3 is less than the 4 already noted. The flag stays 0, so it is set when the depth
    // is raised and not by each read before bar 0.
    record().LookbackDepth = 4;
    record().LookbackFlag = 0;
    EXPECT_EQ(read(3), 10.0);
    EXPECT_EQ(record().LookbackDepth, 4);
    EXPECT_EQ(record().LookbackFlag, 0);
}

TEST_F(SeriesAccessTest, PutWritesTheCurrentSlotOnly) {
    record().CurrentBar = 3;
    ref.Value = 1.5;
    SeriesPut(ref, 99.0);
    EXPECT_EQ(record().SeriesTable[0], (SeriesColumn{10, 11, 12, 99, 14, 15}));
    // The put goes to the table alone; the value kept in the reference stays as it was bound.
    EXPECT_EQ(ref.Value, 1.5);
}

// A reference to a position the table lacks, or a bar past the series' slots,
// is a fault of the caller: a build with assertions on stops at the read.
using SeriesAccessDeathTest = SeriesAccessTest;
TEST_F(SeriesAccessDeathTest, ReadsOutsideTheTableStop) {
#if defined(NDEBUG)
    GTEST_SKIP() << "assertions are off in this build";
#else
    record().CurrentBar = 5;
    // The table has only position 0, so position 1 is the first one outside it.
    const SeriesRef missing{0.0, 1, &session.Record()};
    EXPECT_DEATH(static_cast<void>(SeriesAt(missing, 0)), "a series position outside the record's table");
    EXPECT_DEATH(static_cast<void>(SlotsOf(missing)), "a series position outside the record's table");
    // The six slots end at bar 5, which makes bar 6 the first without a slot.
    record().CurrentBar = 6;
    EXPECT_DEATH(static_cast<void>(SeriesAt(ref, 0)), "a slot past the series' end");
    EXPECT_DEATH(static_cast<void>(SlotsOf(ref)), "a series without the slot of the bar it was bound at");
#endif
}

}  // namespace
