// Memory running out inside Execute, at every allocation of a run in turn:
// the standard exception leaves Execute, the record stays consistent, and a
// later call carries on to publish what an undisturbed run publishes.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <new>
#include <set>
#include <vector>

#include "stand_in_host/application/HostSession.h"
#include "test_support/FailingAllocator.h"
#include "test_support/Plugin.h"

namespace {

constexpr const char* Outputs[] = {"K", "D", "J", "Ref1", "Ref2"};

stand_in::PriceBar BarAt(int i) {
    const double mid = 100.0 + 10.0 * std::sin(i * 0.7);
    return stand_in::PriceBar{mid + 1.0 + (i % 3), mid - 1.0 - (i % 2), mid + 0.5 * ((i % 5) - 2)};
}

std::vector<stand_in::PriceBar> Bars(int from, int to) {
    std::vector<stand_in::PriceBar> bars;
    for (int i = from; i < to; ++i) {
        bars.push_back(BarAt(i));
    }
    return bars;
}

// One call of the run: what the host does before it, and the bar it starts at.
struct Call {
    std::function<void(stand_in::HostSession&)> Prepare;
    std::int32_t From;
};

// A fresh record calculated over 20 bars; then 20 more bars, beyond what the
// series reserved, so that every series grows; then 20 more of which the host
// skips ten, so that every series is filled up to the bar it starts at.
std::vector<Call> TheRun() {
    return {
        {[](stand_in::HostSession& session) { session.SetBars(Bars(0, 20)); }, 0},
        {[](stand_in::HostSession& session) {
             for (const stand_in::PriceBar& bar : Bars(20, 40)) {
                 session.AppendBar(bar);
             }
         },
         20},
        {[](stand_in::HostSession& session) {
             for (const stand_in::PriceBar& bar : Bars(40, 60)) {
                 session.AppendBar(bar);
             }
         },
         50},
    };
}

// The index and the table in step: every key names its own series.
void ExpectConsistent(const CQZBaseData& record) {
    ASSERT_EQ(record.SeriesIndex.size(), record.SeriesTable.size());
    std::set<std::uint64_t> positions;
    for (const auto& [key, position] : record.SeriesIndex) {
        EXPECT_LT(position, record.SeriesTable.size()) << "key " << key;
        positions.insert(position);
    }
    EXPECT_EQ(positions.size(), record.SeriesIndex.size());
}

std::vector<std::uint64_t> PublishedBits(const stand_in::HostSession& session, std::int32_t bars) {
    std::vector<std::uint64_t> bits;
    for (std::int32_t bar = 0; bar < bars; ++bar) {
        for (const char* name : Outputs) {
            const std::optional<double> value = session.Plot(bar, name);
            bits.push_back(value ? std::bit_cast<std::uint64_t>(*value) : 0xDEADu);
        }
    }
    return bits;
}

TEST(ExhaustedMemoryTest, EveryFailedAllocationLeavesARecordThatCarriesOn) {
    test_support::Plugin();  // loaded before counting

    const std::vector<Call> run = TheRun();
    stand_in::HostSession undisturbed;
    std::vector<std::size_t> allocations;
    allocations.reserve(run.size());
    for (const Call& call : run) {
        call.Prepare(undisturbed);
        test_support::FailAllocationAt(0);
        test_support::RunFrom(undisturbed, call.From);
        allocations.push_back(test_support::AllocationCount());
    }
    ASSERT_GT(allocations[0], 18u) << "the plug-in's allocations do not reach the test's allocator";
    const std::vector<std::uint64_t> expected = PublishedBits(undisturbed, 60);

    for (std::size_t failing = 0; failing < run.size(); ++failing) {
        for (std::size_t k = 1; k <= allocations[failing]; ++k) {
            SCOPED_TRACE(testing::Message() << "call " << failing << ", allocation " << k);
            stand_in::HostSession session;
            for (std::size_t c = 0; c < run.size(); ++c) {
                run[c].Prepare(session);
                if (c != failing) {
                    test_support::RunFrom(session, run[c].From);
                    continue;
                }
                test_support::FailAllocationAt(k);
                EXPECT_THROW(test_support::RunFrom(session, run[c].From), std::bad_alloc);
                test_support::FailAllocationAt(0);
                ExpectConsistent(session.Record());
                // The host calls again from the bar at which the failure came.
                test_support::RunFrom(session, session.Record().CurrentBar);
            }
            ExpectConsistent(session.Record());
            EXPECT_EQ(session.Record().LookbackDepth, undisturbed.Record().LookbackDepth);
            EXPECT_EQ(PublishedBits(session, 60), expected);
            if (HasFailure()) {
                return;
            }
        }
    }
}

}  // namespace
