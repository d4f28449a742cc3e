// The window's extreme found without the scan where it is clear of every
// other value, and refused wherever the scan could find another.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "batch/ClearScan.h"

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Step = 1e-7;

struct ClearCase {
    const char* Name;
    std::vector<double> Window;  // oldest first
    std::int64_t Highest;        // the newest extreme's index, -1 for none clear
    std::int64_t Lowest;
};

TEST(ClearExtreme, FindsTheNewestClearExtremeAndRefusesTheRest) {
    const ClearCase cases[] = {
        {"two values", {1, 3}, 1, 0},
        {"odd size: the last pair overlaps", {5, 1, 2, 1, 0}, 0, 4},
        {"extreme in the overlapped value", {1, 2, 9, 2, 3}, 2, 0},
        {"equal extremes: the newest", {3, 1, 3, 2, 1}, 2, 4},
        {"signed zeros tie: the newest", {-0.0, 0.0, 1.0}, 2, 1},
        {"within the tolerance of the extreme", {2, 2 + Step / 2, 1, 3}, 3, 2},
        {"within the tolerance, both passes", {2, 2 + Step / 2, 1, 1 + Step / 2}, -1, -1},
        // The highest's scan takes the older 0 over 1e-7 (0 - 1e-7 is exactly
        // -1e-7), the lowest's keeps the newer 1e-7.
        {"exactly the tolerance from the newest", {0.0, Step}, -1, -1},
        {"NaN", {1, NaN, 0}, -1, -1},
        {"an infinite extreme", {1, Inf, -Inf, 0}, -1, -1},
        {"infinities that are not the extreme", {Inf, 1, 2, 0}, -1, 3},
    };
    for (const ClearCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto size = static_cast<std::int64_t>(c.Window.size());
        EXPECT_EQ(batch::ClearExtreme<true>(c.Window.data(), size), c.Highest);
        EXPECT_EQ(batch::ClearExtreme<false>(c.Window.data(), size), c.Lowest);
    }
}

// The extreme in every position of windows of either parity.
TEST(ClearExtreme, FindsTheExtremeAnywhereInTheWindow) {
    for (const std::size_t size : {2u, 3u, 14u, 15u, 1001u}) {
        for (std::size_t at = 0; at < size; ++at) {
            std::vector<double> window(size, 50.0);
            window[at] = 60.0;
            window[(at + 1) % size] = 40.0;
            SCOPED_TRACE(::testing::Message() << "size " << size << ", highest at " << at);
            const auto length = static_cast<std::int64_t>(size);
            EXPECT_EQ(batch::ClearExtreme<true>(window.data(), length), static_cast<std::int64_t>(at));
            EXPECT_EQ(batch::ClearExtreme<false>(window.data(), length), static_cast<std::int64_t>((at + 1) % size));
        }
    }
}

}  // namespace
