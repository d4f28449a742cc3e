// The plug-in holds no state of its own: records calculated on several
// threads at once publish, bit for bit, what the same records publish one
// after another. Run under ThreadSanitizer by the tsan preset.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <thread>
#include <vector>

#include "test_support/Plugin.h"

namespace {

constexpr int Records = 8;
constexpr std::int32_t Bars = 300;

// Record r's own prices and lengths, so that no two threads compute alike.
std::vector<stand_in::PriceBar> PricesOf(int r) {
    std::vector<stand_in::PriceBar> bars;
    for (std::int32_t i = 0; i < Bars; ++i) {
        const double mid = 100.0 + 10.0 * std::sin(0.05 * (r + 1) * i) + 0.5 * r;
        bars.push_back({mid + 1.0 + (i % (r + 2)) * 0.25, mid - 1.0 - (i % 3) * 0.5, mid + 0.1 * ((i % 7) - 3)});
    }
    return bars;
}

// Each bar arrives, is calculated, changes its close and is calculated again,
// as a live feed does; then the bits of everything published.
std::vector<std::uint64_t> LiveRun(int r) {
    const std::vector<stand_in::PriceBar> prices = PricesOf(r);
    stand_in::HostSession session;
    session.SetParams({static_cast<double>(5 + r), static_cast<double>(1 + r % 3), static_cast<double>(2 + r % 4)});
    for (std::int32_t bar = 0; bar < Bars; ++bar) {
        const auto at = static_cast<std::size_t>(bar);
        session.SetBar(at, {prices[at].High, prices[at].Low, prices[at].Low});
        test_support::RunFrom(session, bar);
        session.SetBar(at, prices[at]);
        test_support::RunFrom(session, bar);
    }
    std::vector<std::uint64_t> bits;
    for (std::int32_t bar = 0; bar < Bars; ++bar) {
        const test_support::BarPlots plots = test_support::PlotsAt(session, bar);
        for (const double value : {plots.K, plots.D, plots.J, plots.Ref1, plots.Ref2}) {
            bits.push_back(std::bit_cast<std::uint64_t>(value));
        }
    }
    return bits;
}

TEST(ConcurrencyTest, RecordsOnThreadsOfTheirOwnPublishWhatTheyPublishOneAfterAnother) {
    test_support::Plugin();  // loaded once, before the threads
    std::vector<std::vector<std::uint64_t>> alone;
    for (int r = 0; r < Records; ++r) {
        alone.push_back(LiveRun(r));
    }

    std::vector<std::vector<std::uint64_t>> together(Records);
    std::vector<std::thread> threads;
    for (int r = 0; r < Records; ++r) {
        threads.emplace_back([r, &together] { together[static_cast<std::size_t>(r)] = LiveRun(r); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int r = 0; r < Records; ++r) {
        EXPECT_EQ(together[static_cast<std::size_t>(r)], alone[static_cast<std::size_t>(r)]) << "record " << r;
    }
}

}  // namespace
