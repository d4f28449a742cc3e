#include "functions/AddRepeatedly.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "series/Numeric.h"

using namespace kdj;

namespace {

double Literally(double sum, double value, std::int64_t times) {
    for (std::int64_t i = 0; i < times; ++i) {
        sum = value + sum;
    }
    return sum;
}

void ExpectSameBits(double sum, double value, std::int64_t times) {
    const double expected = Literally(sum, value, times);
    const double actual = AddRepeatedly(sum, value, times);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(actual), std::bit_cast<std::uint64_t>(expected))
        << std::hexfloat << "sum " << sum << " value " << value << " times " << times << ": got " << actual
        << ", the literal additions give " << expected;
}

constexpr double Max = std::numeric_limits<double>::max();
constexpr double Min = std::numeric_limits<double>::min();
constexpr double Tiny = std::numeric_limits<double>::denorm_min();
constexpr double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Sums and values where the repeated addition turns: ties to even, exact
// steps, edges of binades, the subnormal range, overflow, zero and non-finite
// values, InvalidNumeric.
TEST(AddRepeatedlyTest, MatchesTheLiteralAdditionsOnSpecialValues) {
    const std::vector<double> values = {0.0,   -0.0, 1.0,   -1.0,    0.5,       0.1,  -0.1, 3.0,
                                        1e-300, Tiny, -Tiny, 3 * Tiny, Min,     -Min, Min / 2 + Tiny,
                                        1e300, -1e300, Max,  -Max,    InvalidNumeric, Inf, -Inf, NaN,
                                        std::ldexp(1.0, -53), std::ldexp(3.0, -54), 1.0 + std::ldexp(1.0, -52)};
    const std::vector<double> sums = {0.0,   -0.0, 1.0,  -1.0, std::ldexp(1.0, 53), -std::ldexp(1.0, 53),
                                      std::ldexp(1.0, 52) + 1.0, 1e16, -1e16, 1e-310, -1e-310, Min, -Min,
                                      1e308, -1e308, Max, -Max, Inf, -Inf, NaN, 123.456, -0.3};
    for (const double sum : sums) {
        for (const double value : values) {
            for (const std::int64_t times : {0, 1, 2, 3, 4, 5, 7, 64, 1000, 100000}) {
                ExpectSameBits(sum, value, times);
            }
        }
    }
}

// A double of random sign, fraction and binade, from the whole range or near
// a given binade.
double RandomDouble(std::mt19937_64& random, int lowestExponent, int highestExponent) {
    std::uniform_int_distribution<int> exponent(lowestExponent, highestExponent);
    std::uniform_real_distribution<double> fraction(1.0, 2.0);
    const double magnitude = std::ldexp(fraction(random), exponent(random));
    return random() % 2 ? magnitude : -magnitude;
}

// Seeded random sums and values whose binades lie near each other, so that the
// additions step through many binades, cross zero, run into the subnormals or
// overflow.
TEST(AddRepeatedlyTest, MatchesTheLiteralAdditionsOnRandomValues) {
    for (std::uint64_t seed = 1; seed <= 3000; ++seed) {
        std::mt19937_64 random(seed);
        const int kind = static_cast<int>(seed % 6);
        double sum = 0.0;
        double value = 0.0;
        switch (kind) {
        case 0:  // ordinary prices and ranges
            sum = RandomDouble(random, -10, 20);
            value = RandomDouble(random, -10, 20);
            break;
        case 1: {  // the value a few dozen binades below the sum: long runs per binade
            const int e = std::uniform_int_distribution<int>(-900, 900)(random);
            sum = RandomDouble(random, e, e);
            value = RandomDouble(random, e - 60, e - 20);
            break;
        }
        case 2: {  // the value just above half a unit in the last place of the sum, or a tie
            const int e = std::uniform_int_distribution<int>(-1000, 1000)(random);
            sum = RandomDouble(random, e, e);
            value = std::ldexp(random() % 2 ? 1.0 : 1.5, e - 53 - static_cast<int>(random() % 3));
            value = random() % 2 ? value : -value;
            break;
        }
        case 3:  // subnormals and the smallest normals
            sum = RandomDouble(random, -1074, -1015);
            value = RandomDouble(random, -1074, -1040);
            break;
        case 4:  // near overflow
            sum = RandomDouble(random, 1000, 1023);
            value = RandomDouble(random, 960, 1010);
            break;
        default:  // signs that cross zero: the value against the sum
            sum = RandomDouble(random, -20, 40);
            value = -std::copysign(std::ldexp(std::fabs(sum), -static_cast<int>(random() % 30)), sum) *
                    std::uniform_real_distribution<double>(0.5, 1.0)(random);
            break;
        }
        const std::int64_t times = std::uniform_int_distribution<std::int64_t>(0, 20000)(random);
        ExpectSameBits(sum, value, times);
        if (HasFailure()) {
            ADD_FAILURE() << "seed " << seed;
            return;
        }
    }
}

// Runs as long as the lengths of 1e9 and 2^31 ask for, against what the
// literal additions gave when run once, seconds each.
TEST(AddRepeatedlyTest, CrossesLongRunsAtOnce) {
    const struct {
        double sum, value;
        std::int64_t times;
        double literal;
    } runs[] = {
        {0.0, 0.1, 1'000'000'000, 0x1.7d783fafb4ecfp+26},
        {12.0, 0.3, 2147483647, 0x1.33333380bcba3p+29},
        {-1e9, 1.7, 2147483647, 0x1.3bfd9f28948fep+31},            // crosses zero
        {0x1.56e1fc2f8f359p-997, -0x0.03739a252b281p-1022, 2147483647, 0x1.e7edd08d596b5p-999},
        {0x1.1c37937e08p+52, 0.75, 2147483647, 0x1.1c379b7e07fffp+52},  // ties to even
    };
    for (const auto& run : runs) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(AddRepeatedly(run.sum, run.value, run.times)),
                  std::bit_cast<std::uint64_t>(run.literal))
            << std::hexfloat << run.sum << " + " << run.times << " x " << run.value;
    }
    EXPECT_EQ(AddRepeatedly(4.0, 1.0, std::numeric_limits<std::int32_t>::max()), 4.0 + 2147483647.0);
    EXPECT_EQ(AddRepeatedly(0.0, InvalidNumeric, 1'000'000'000), Inf);
    EXPECT_EQ(AddRepeatedly(-Max, InvalidNumeric, 1'000'000'000), Inf);
    EXPECT_TRUE(std::isnan(AddRepeatedly(-Inf, Inf, 1'000'000'000)));
}

}  // namespace
