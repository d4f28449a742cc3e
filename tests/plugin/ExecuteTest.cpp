/*
 * Drives the plug-in's Execute through a simulated host session and checks its loop over the bars:
 * which bars run, in what order the host is called, and which parts of the record change. A test
 * builds a session on EightBars, adjusts the record and runs from a given bar. The session logs
 * the calls, and two helpers reduce that log to call kinds or bar numbers. Logging has to be
 * switched on before the run that is examined. Checkout callbacks let a test alter the record in
 * the middle of a run.
 */
#include <array>
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "series/PathKey.h"
#include "test_support/Plugin.h"
#include "test_support/SameDouble.h"

using namespace kdj;

namespace {

const std::vector<stand_in::PriceBar> EightBars{{12, 8, 11}, {13, 9, 10}, {11, 10, 10.5}, {14, 9.5, 13},
                                      {12.5, 10.5, 11}, {13.5, 11, 13}, {14, 12, 13}, {13, 11, 12}};

std::vector<stand_in::HostCallKind> Kinds(const stand_in::HostSession& session) {
    std::vector<stand_in::HostCallKind> kinds;
    for (const stand_in::HostCall& call : session.Log()) {
        kinds.push_back(call.Kind);
    }
    return kinds;
}

// Bars calculated, in the order of their BarCheckout.
std::vector<std::int32_t> CheckedOutBars(const stand_in::HostSession& session) {
    std::vector<std::int32_t> bars;
    for (const stand_in::HostCall& call : session.Log()) {
        if (call.Kind == stand_in::HostCallKind::BarCheckout) {
            bars.push_back(call.BarSeen);
        }
    }
    return bars;
}

// One construct, nine calls for each of three bars and one destroy make 29 log entries. With the
// destroy last, the context outlives the last checkout.
TEST(ExecuteTest, EveryBarMakesItsHostCallsInOrder) {
    stand_in::HostSession session(EightBars);
    session.Record().BarCount = 3;
    session.SetLogging(true);
    test_support::RunFrom(session, 0);

    using enum stand_in::HostCallKind;
    std::vector<stand_in::HostCallKind> expected{Construct};
    for (int bar = 0; bar < 3; ++bar) {
        expected.insert(expected.end(), {High, Low, Close, Plot, Plot, Plot, Plot, Plot, BarCheckout});
    }
    expected.push_back(Destroy);
    EXPECT_EQ(Kinds(session), expected);

    const char* const names[] = {"K", "D", "J", "Ref1", "Ref2"};
    std::size_t plot = 0;
    // Skips the construct at index 0 and the destroy at the end. With nine calls per bar, index 10
    // is the first call of bar 1: (10 - 1) / 9 = 1. The bound is written as i + 1 so that an empty
    // log does not wrap the unsigned size.
    for (std::size_t i = 1; i + 1 < session.Log().size(); ++i) {
        const stand_in::HostCall& call = session.Log()[i];
        EXPECT_EQ(call.BarSeen, static_cast<std::int32_t>((i - 1) / 9)) << i;
        if (call.Kind == Plot) {
            EXPECT_EQ(call.Name, names[plot++ % 5]);
        }
    }
    EXPECT_EQ(session.Record().CurrentBar, 2);
}

TEST(ExecuteTest, CalculatesFromTheCurrentBarToTheLast) {
    stand_in::HostSession session(EightBars);
    session.SetLogging(true);
    test_support::RunFrom(session, 0);
    session.ClearLog();
    test_support::RunFrom(session, 5);
    EXPECT_EQ(CheckedOutBars(session), (std::vector<std::int32_t>{5, 6, 7}));
    EXPECT_EQ(session.Record().CurrentBar, 7);
}

// Nothing to calculate: the context is made and destroyed, the record untouched.
TEST(ExecuteTest, CurrentBarAtOrBeyondBarCountChangesNothing) {
    // 8 equals the bar count, 9 is past it, and INT32_MAX would overflow if the plug-in added one
    // to it.
    for (const std::int32_t entry : {8, 9, INT32_MAX}) {
        SCOPED_TRACE(entry);
        stand_in::HostSession session(EightBars);
        session.SetLogging(true);
        session.Record().CurrentBar = entry;
        // The snapshot is taken after CurrentBar is set, and Execute is called directly, so a
        // differing byte was written by the plug-in. It includes the container objects' own bytes
        // and is used for comparison, never copied back.
        std::array<std::byte, sizeof(CQZBaseData)> before{};
        std::memcpy(before.data(), &session.Record(), before.size());
        test_support::Plugin().Execute(&session.Record());
        EXPECT_EQ(std::memcmp(before.data(), &session.Record(), before.size()), 0);
        EXPECT_EQ(Kinds(session), (std::vector<stand_in::HostCallKind>{stand_in::HostCallKind::Construct, stand_in::HostCallKind::Destroy}));
        EXPECT_TRUE(session.Record().SeriesTable.empty());
    }
}

TEST(ExecuteTest, BarsAddedDuringACheckoutAreCalculatedInTheSameCall) {
    stand_in::HostSession session(EightBars);
    session.Record().BarCount = 3;
    session.SetLogging(true);
    // The count grows from 3 to 4 during the checkout of bar 2, the last bar at that moment. Bar 3
    // is reached because the loop reads BarCount again after the checkout; a count saved at entry
    // would stop at bar 2.
    session.OnCheckout([](stand_in::HostSession& host) {
        if (host.Record().CurrentBar == 2) {
            host.Record().BarCount = 4;
        }
    });
    test_support::RunFrom(session, 0);
    EXPECT_EQ(CheckedOutBars(session), (std::vector<std::int32_t>{0, 1, 2, 3}));
}

TEST(ExecuteTest, BarCountLoweredDuringACheckoutEndsTheLoop) {
    stand_in::HostSession session(EightBars);
    session.SetLogging(true);
    session.OnCheckout([](stand_in::HostSession& host) {
        if (host.Record().CurrentBar == 1) {
            host.Record().BarCount = 2;
        }
    });
    test_support::RunFrom(session, 0);
    EXPECT_EQ(CheckedOutBars(session), (std::vector<std::int32_t>{0, 1}));
}

// The loop keeps its own counter: what the host writes into CurrentBar
// during a checkout is overwritten at the next bar.
TEST(ExecuteTest, BarNumberWrittenByTheHostIsOverwritten) {
    stand_in::HostSession session(EightBars);
    session.SetLogging(true);
    session.OnCheckout([](stand_in::HostSession& host) { host.Record().CurrentBar = 0; });
    test_support::RunFrom(session, 0);
    EXPECT_EQ(CheckedOutBars(session), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    // The 0 written at the checkout of bar 7 stays, because no later bar overwrites it and the
    // loop does not store its counter again on leaving.
    EXPECT_EQ(session.Record().CurrentBar, 0);
}

TEST(ExecuteTest, ParameterChangedDuringACheckoutAppliesFromTheNextBar) {
    stand_in::HostSession changing(EightBars);
    changing.SetParams({9, 2, 4});
    changing.OnCheckout([](stand_in::HostSession& host) {
        if (host.Record().CurrentBar == 0) {
            host.SetParam(0, 12);
        }
    });
    test_support::RunFrom(changing, 0);
    // Bar 1's first-bar scan now reaches 11 bars back from bar 1.
    EXPECT_EQ(changing.Record().LookbackDepth, 10);

    // The second session makes the same change between two calls instead of inside one. Bar 0 runs
    // with N = 9, and BarCount is raised once the parameter is 12, so bars 1 to 7 run with 12 in
    // both sessions.
    stand_in::HostSession stepped(EightBars);
    stepped.SetParams({9, 2, 4});
    stepped.Record().BarCount = 1;
    test_support::RunFrom(stepped, 0);
    // The depth is how far a scan reaches before bar 0. N = 9 at bar 0 reaches 8 bars back, giving
    // 8; N = 12 at bar 1 reaches 11 back to bar -10, giving the 10 above.
    EXPECT_EQ(stepped.Record().LookbackDepth, 8);
    stepped.SetParam(0, 12);
    stepped.Record().BarCount = 8;
    test_support::RunFrom(stepped, 1);
    for (std::int32_t bar = 0; bar < 8; ++bar) {
        EXPECT_TRUE(test_support::SameDouble(test_support::PlotsAt(changing, bar).K, test_support::PlotsAt(stepped, bar).K)) << bar;
        EXPECT_TRUE(test_support::SameDouble(test_support::PlotsAt(changing, bar).D, test_support::PlotsAt(stepped, bar).D)) << bar;
    }
}

// Only the first three records count, and only their values.
TEST(ExecuteTest, ParameterRecordsBeyondTheThirdAreNotRead) {
    stand_in::HostSession three(EightBars);
    three.SetParams({9, 2, 4});
    test_support::RunFrom(three, 0);
    stand_in::HostSession four(EightBars);
    // A NaN in the fourth record would spread through arithmetic that used it. J is the value
    // compared because it is made from both K and D.
    four.SetParams({9, 2, 4, std::numeric_limits<double>::quiet_NaN()});
    test_support::RunFrom(four, 0);
    for (std::int32_t bar = 0; bar < 8; ++bar) {
        EXPECT_TRUE(test_support::SameDouble(test_support::PlotsAt(four, bar).J, test_support::PlotsAt(three, bar).J)) << bar;
    }
    EXPECT_EQ(four.Record().LookbackDepth, 8);
}

// A fresh record gets the 18 series in binding order, positions 0 upward.
TEST(ExecuteTest, FirstBarCreatesTheSeriesInBindingOrder) {
    const char* const paths[] = {"/v1", "/v2", "/v3", "/s_KDJ,5", "/s_KDJ,4/f_HighestFC,2",
                                 "/s_KDJ,4/f_HighestFC,1/v1", "/s_KDJ,4/f_HighestFC,1/v2", "/s_KDJ,7",
                                 "/s_KDJ,6/f_LowestFC,2", "/s_KDJ,6/f_LowestFC,1/v1", "/s_KDJ,6/f_LowestFC,1/v2",
                                 "/s_KDJ,9", "/s_KDJ,8/v1", "/s_KDJ,11", "/s_KDJ,10/v1", "/s_KDJ,13",
                                 "/s_KDJ,12/f_AverageFC,2", "/s_KDJ,12/f_AverageFC,1/v1"};
    stand_in::HostSession session(EightBars);
    session.Record().BarCount = 1;
    test_support::RunFrom(session, 0);
    const CQZBaseData& record = session.Record();
    ASSERT_EQ(record.SeriesIndex.size(), 18u);
    ASSERT_EQ(record.SeriesTable.size(), 18u);
    for (std::uint64_t position = 0; position < 18; ++position) {
        // at throws when a path is absent, which also fails the test. Together with the size of
        // 18, the distinct positions 0 to 17 leave no slot unnamed.
        EXPECT_EQ(record.SeriesIndex.at(PathKey(0, paths[position])), position) << paths[position];
        EXPECT_EQ(record.SeriesTable[position].size(), 1u);
    }
}

// The plug-in writes only CallStatus, CurrentBar, the lookback marks and the
// containers; every other byte of the record is the host's.
TEST(ExecuteTest, OpaqueBytesAreLeftAlone) {
    stand_in::HostSession session(EightBars);
    CQZBaseData& record = session.Record();
    std::memset(record.HostReserved + 8, 0xA5, sizeof record.HostReserved - 8);
    std::memset(record.HostTail, 0x5A, sizeof record.HostTail);
    // 3 is neither of the gate values 0 and 1 that other tests set, so a plug-in that normalised
    // the gate to 0 or 1 would be caught.
    record.CallGate = 3;
    const auto reserved = std::to_array(record.HostReserved);
    const auto tail = std::to_array(record.HostTail);
    const ParamRecord* const paramsFirst = record.ParamsFirst;
    const ParamRecord* const paramsEnd = record.ParamsEnd;
    test_support::RunFrom(session, 0);
    EXPECT_EQ(std::memcmp(record.HostReserved, reserved.data(), reserved.size()), 0);
    EXPECT_EQ(std::memcmp(record.HostTail, tail.data(), tail.size()), 0);
    EXPECT_EQ(record.BarCount, 8);
    EXPECT_EQ(record.CallGate, 3);
    EXPECT_EQ(record.ParamsFirst, paramsFirst);
    EXPECT_EQ(record.ParamsEnd, paramsEnd);
}

}  // namespace
