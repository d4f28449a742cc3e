/*
 * Pins the keys that paths fold to, since series are looked up by them. Each byte is added to 131
 * times the key so far, modulo 2^64, and a key can serve as the seed for the next part of the
 * path, so folding in steps or in one go ends in the same value.
 */
#include "series/PathKey.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace kdj;

namespace {

TEST(PathKey, WorkedValues) {
    // The bytes are 47, 118 and 49: 47 * 131 + 118 = 6275, and 6275 * 131 + 49 = 822074.
    EXPECT_EQ(PathKey(0, "/v1"), 822074u);
    EXPECT_EQ(PathKey(0, "/v2"), 822075u);
    EXPECT_EQ(PathKey(0, "/v3"), 822076u);
    EXPECT_EQ(PathKey(0, "/s_KDJ,4"), 31701830534087270u);
    const std::uint64_t highest = PathKey(PathKey(0, "/s_KDJ,4"), "/f_HighestFC,1");
    EXPECT_EQ(highest, 12756677614980411372u);
    EXPECT_EQ(highest, 0xB108D2B3FB15AFECu);
    EXPECT_EQ(PathKey(highest, "/v1"), 15248922668400904990u);
    EXPECT_EQ(PathKey(0, "/s_KDJ,4/f_HighestFC,1/v1"), 15248922668400904990u);
}

// 0xE9 counts as -23, so the key is 47 * 131 - 23 = 6134; unsigned it would be 6390.
TEST(PathKey, BytesAreSigned) { EXPECT_EQ(PathKey(0, "/\xE9"), 6134u); }

TEST(PathKey, FoldsAtCompileTime) {
    static_assert(PathKey(0, "/v1") == 822074u);
    static_assert(PathKey(PathKey(0, "/s_KDJ,4"), Segment("/f_HighestFC,1")) == 12756677614980411372u);
    static_assert(PathKey(31701830534087270u, Segment("/f_HighestFC,1/v1")) == 15248922668400904990u);
}

// Continuing a seed over a pre-folded segment gives the byte-by-byte fold.
TEST(PathKey, SegmentContinuationEqualsFold) {
    std::mt19937_64 random(7);
    // This list and texts must stay in the same order, since they are compared by index.
    constexpr PathSegment segments[] = {Segment("/v1"), Segment("/v2"), Segment("/f_HighestFC,2"),
                                        Segment("/f_LowestFC,1"), Segment("/f_AverageFC,1"), Segment("/\xE9\x80")};
    const char* texts[] = {"/v1", "/v2", "/f_HighestFC,2", "/f_LowestFC,1", "/f_AverageFC,1", "/\xE9\x80"};
    for (int round = 0; round < 1000; ++round) {
        const std::uint64_t seed = random();
        for (std::size_t i = 0; i < std::size(texts); ++i) {
            ASSERT_EQ(PathKey(seed, segments[i]), PathKey(seed, texts[i])) << texts[i] << " from " << seed;
        }
    }
}

}  // namespace
