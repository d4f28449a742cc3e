/*
 * Checks the gate that stands between the calculation and the host's functions. A call is made
 * only when CallGate is open and CurrentBar is below the bar count; it then runs with CallStatus
 * cleared and a negative CurrentBar raised to 0, and CurrentBar is put back afterwards. The
 * session's log shows what the host saw, the record what is left behind.
 */
#include "series/GuardedCall.h"

#include <gtest/gtest.h>

#include "stand_in_host/application/HostSession.h"

using namespace kdj;

namespace {

class GuardedCallTest : public testing::Test {
protected:
    GuardedCallTest() {
        session.SetLogging(true);
        session.ClearLog();
        // 42 is a marker: finding it later shows that a shut gate did not clear the status.
        record().CallStatus = 42;
    }
    CQZBaseData& record() { return session.Record(); }

    stand_in::HostSession session{{{12, 8, 11}, {13, 9, 10}, {11, 10, 10.5}}};
    // Declared after session, which must be built before its record's address is taken.
    CSystemFuncs context{&session.Record()};
};

TEST_F(GuardedCallTest, OpenGateServesTheCurrentBar) {
    record().CurrentBar = 1;
    EXPECT_EQ(GuardedCall(context, &CSystemFuncs::High), 13.0);
    EXPECT_EQ(GuardedCall(context, &CSystemFuncs::Low), 9.0);
    EXPECT_EQ(GuardedCall(context, &CSystemFuncs::Close), 10.0);
    GuardedPlot(context, "K", 61.5);
    ASSERT_EQ(session.Log().size(), 4u);
    for (const stand_in::HostCall& call : session.Log()) {
        EXPECT_EQ(call.BarSeen, 1);
        EXPECT_EQ(call.StatusSeen, 0);  // cleared before every call
    }
    EXPECT_EQ(session.Plot(1, "K"), 61.5);
    EXPECT_EQ(record().CurrentBar, 1);
}

TEST_F(GuardedCallTest, ShutGateCallsNothing) {
    // With three bars, bar 3 is the first one refused. The last two rows set the gate to 1, so
    // that the bar alone is the cause.
    const struct {
        const char* name;
        std::int32_t gate;
        std::int32_t bar;
    } cases[] = {{"gate 0", 0, 1}, {"gate negative", -1, 1}, {"bar at BarCount", 1, 3}, {"bar beyond", 1, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        record().CallGate = c.gate;
        record().CurrentBar = c.bar;
        EXPECT_EQ(GuardedCall(context, &CSystemFuncs::High), InvalidNumeric);
        GuardedPlot(context, "K", 1.0);
        EXPECT_TRUE(session.Log().empty());
        EXPECT_EQ(record().CallStatus, 42);
        EXPECT_EQ(session.Plot(c.bar, "K"), std::nullopt);
    }
}

TEST_F(GuardedCallTest, NegativeBarIsServedAtBarZeroAndCounted) {
    record().CurrentBar = -3;
    EXPECT_EQ(GuardedCall(context, &CSystemFuncs::High), 12.0);
    ASSERT_EQ(session.Log().size(), 1u);
    EXPECT_EQ(session.Log()[0].BarSeen, 0);
    EXPECT_EQ(record().CurrentBar, -3);
    EXPECT_EQ(record().CallStatus, stand_in::HostServedStatus);
    EXPECT_EQ(record().LookbackDepth, 3);
    EXPECT_EQ(record().LookbackFlag, 1);

    record().CurrentBar = INT32_MIN;
    EXPECT_EQ(GuardedCall(context, &CSystemFuncs::Low), 8.0);
    EXPECT_EQ(record().CurrentBar, INT32_MIN);
    // Negating INT32_MIN would give 2147483648, one more than fits, so the depth stops at
    // INT32_MAX.
    EXPECT_EQ(record().LookbackDepth, INT32_MAX);
}

// A host that moves CurrentBar while serving a call finds it restored.
TEST_F(GuardedCallTest, CurrentBarIsRestoredAfterTheCall) {
    record().CurrentBar = 2;
    ThroughGate(context, [&] { record().CurrentBar = 1000; });
    EXPECT_EQ(record().CurrentBar, 2);
}

}  // namespace
