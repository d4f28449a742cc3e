/*
 * Runs the plug-in on records that a host has filled in badly: no record, damaged parameter
 * bounds, a negative bar or an index entry without a series. Damaged bounds and negative bars must
 * give the plots of an ordinary calculation, which ExpectSamePlots compares with a second session.
 * A bad index entry must instead throw std::out_of_range and leave the containers as they were, so
 * that the same record can be run again.
 */
#include <memory>
#include <stdexcept>

#include <gtest/gtest.h>

#include "series/PathKey.h"
#include "test_support/Plugin.h"
#include "test_support/SameDouble.h"

using namespace kdj;

namespace {

void ExpectSamePlots(const stand_in::HostSession& actual, const stand_in::HostSession& expected) {
    for (std::int32_t bar = 0; bar < 6; ++bar) {
        const test_support::BarPlots a = test_support::PlotsAt(actual, bar);
        const test_support::BarPlots e = test_support::PlotsAt(expected, bar);
        EXPECT_TRUE(test_support::SameDouble(a.K, e.K)) << bar;
        EXPECT_TRUE(test_support::SameDouble(a.D, e.D)) << bar;
        EXPECT_TRUE(test_support::SameDouble(a.J, e.J)) << bar;
    }
}

TEST(HostLimitsTest, NullRecordReturnsAtOnce) { test_support::Plugin().Execute(nullptr); }

// Records the host did not supply take their defaults.
TEST(HostLimitsTest, ShortParameterArraysTakeDefaultsForTheMissingRecords) {
    // The second pair keeps the supplied 2 where the default would be 3, so one missing record
    // does not discard the ones before it.
    ExpectSamePlots(*test_support::Calculated(test_support::SixBars, {9}), *test_support::Calculated(test_support::SixBars, {9, 3, 3}));
    ExpectSamePlots(*test_support::Calculated(test_support::SixBars, {9, 2}), *test_support::Calculated(test_support::SixBars, {9, 2, 3}));
}

TEST(HostLimitsTest, ParameterEndBeforeItsStartCountsAsNone) {
    stand_in::HostSession reversed(test_support::SixBars);
    reversed.SetParams({9, 2, 4});
    // The swap puts the end three records before the start, so the difference is -3 and would be a
    // huge count if taken as unsigned.
    std::swap(reversed.Record().ParamsFirst, reversed.Record().ParamsEnd);
    test_support::RunFrom(reversed, 0);
    ExpectSamePlots(reversed, *test_support::Calculated(test_support::SixBars));
}

TEST(HostLimitsTest, NullParameterStartCountsAsNone) {
    stand_in::HostSession session(test_support::SixBars);
    session.SetParams({9, 2, 4});
    // The end still points at the records, so the difference alone would suggest a large array;
    // the start needs its own test.
    session.Record().ParamsFirst = nullptr;
    test_support::RunFrom(session, 0);
    ExpectSamePlots(session, *test_support::Calculated(test_support::SixBars));
}

TEST(HostLimitsTest, ParameterArrayShorterThanOneRecordCountsAsNone) {
    stand_in::HostSession session(test_support::SixBars);
    session.SetParams({9, 2, 4});
    // The byte cast allows an end inside a record, since adding to a ParamRecord pointer moves by
    // whole records.
    session.Record().ParamsEnd =
        reinterpret_cast<ParamRecord*>(reinterpret_cast<std::byte*>(session.Record().ParamsFirst) + 55);
    test_support::RunFrom(session, 0);
    ExpectSamePlots(session, *test_support::Calculated(test_support::SixBars));
}

// Bars before 0 do not exist: the calculation starts at bar 0.
TEST(HostLimitsTest, NegativeCurrentBarStartsAtBarZero) {
    for (const std::int32_t entry : {-1, -7, INT32_MIN}) {
        SCOPED_TRACE(entry);
        stand_in::HostSession session(test_support::SixBars);
        test_support::RunFrom(session, entry);
        ExpectSamePlots(session, *test_support::Calculated(test_support::SixBars));
        EXPECT_EQ(session.Record().CurrentBar, 5);
        for (const auto& series : session.Record().SeriesTable) {
            EXPECT_EQ(series.size(), 6u);
        }
    }
}

TEST(HostLimitsTest, NegativeCurrentBarWithNothingToCalculateChangesNothing) {
    stand_in::HostSession session;
    test_support::RunFrom(session, -3);
    // The start is moved to bar 0 for calculating, but this is not written back when there are no
    // bars.
    EXPECT_EQ(session.Record().CurrentBar, -3);
    EXPECT_TRUE(session.Record().SeriesTable.empty());
}

// A position that names no series is refused before anything is touched.
TEST(HostLimitsTest, IndexPositionOutsideTheTableIsRefused) {
    stand_in::HostSession session(test_support::SixBars);
    CQZBaseData& record = session.Record();
    // The table will hold one series, so position 0 is the one valid position and 5 names nothing.
    record.SeriesIndex.emplace(PathKey(0, "/v1"), 5);
    record.SeriesTable.push_back({1.0});
    EXPECT_THROW(test_support::RunFrom(session, 0), std::out_of_range);
    EXPECT_EQ(record.SeriesIndex.size(), 1u);
    ASSERT_EQ(record.SeriesTable.size(), 1u);
    EXPECT_EQ(record.SeriesTable[0], SeriesColumn{1.0});
}

// A record that met a refusal is still usable once the host mends its index.
TEST(HostLimitsTest, RecordStaysUsableAfterARefusal) {
    stand_in::HostSession session(test_support::SixBars);
    session.Record().SeriesIndex.emplace(PathKey(0, "/v1"), 99);
    EXPECT_THROW(test_support::RunFrom(session, 0), std::out_of_range);
    // The refused run added no series, so an empty index matches the still empty table and the
    // next run binds from the beginning.
    session.Record().SeriesIndex.clear();
    test_support::RunFrom(session, 0);
    ExpectSamePlots(session, *test_support::Calculated(test_support::SixBars));
}

}  // namespace
