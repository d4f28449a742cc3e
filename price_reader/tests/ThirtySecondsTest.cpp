/*
 * Checks prices quoted in points and 32nds. The first test holds ReadThirtySeconds to the exact
 * value of each form or to a refusal; the second holds NotationShownBy to what a single field
 * proves: 32nds, decimal, either of them, or nothing.
 */
#include "price_reader/text_forms/ThirtySeconds.h"

#include <optional>
#include <string_view>

#include <gtest/gtest.h>

namespace {

using price_reader::NotationShown;
using price_reader::NotationShownBy;
using price_reader::ReadThirtySeconds;

TEST(ThirtySeconds, EachQuotedFormReadsAsItsPointsAnd32nds) {
    struct Case {
        std::string_view Text;
        std::optional<double> Price;
    };
    // After an apostrophe a third digit is the quarter of a 32nd cut to one digit, 2 for .25 and 7
    // for .75, so 110'172 is 110 + 17.25 / 32 = 110.5390625. A + adds half a 32nd.
    const Case cases[] = {
        {"110-17", 110 + 17 / 32.0},     {"110-17+", 110 + 17.5 / 32},   {"110'17", 110 + 17 / 32.0},
        {"110'17+", 110 + 17.5 / 32},    {"110'170", 110 + 17 / 32.0},   {"110'172", 110 + 17.25 / 32},
        {"110'175", 110 + 17.5 / 32},    {"110'177", 110 + 17.75 / 32},  {"99-00", 99.0},
        {"0'31+", 31.5 / 32},            {"110-31", 110 + 31 / 32.0},
        // No 32nds past 31, no quarter but 0, 2, 5, 7, no third digit after a
        // dash (it may be eighths), a + with a quarter, a bare mark.
        {"110-32", std::nullopt},        {"110'325", std::nullopt},      {"110'173", std::nullopt},
        {"110-175", std::nullopt},       {"110'175+", std::nullopt},     {"110-1", std::nullopt},
        {"-17", std::nullopt},           {"110-", std::nullopt},         {"1.5-17", std::nullopt},
        {"110-1a", std::nullopt},        {"1'105'175", std::nullopt},    {"2024-01-05", std::nullopt},
        {"110.5", std::nullopt},
    };
    for (const Case& c : cases) {
        // Comparing doubles exactly works here, as each price is a multiple of 1/128, which a
        // double holds without rounding.
        EXPECT_EQ(ReadThirtySeconds(c.Text), c.Price) << c.Text;
    }
}

TEST(ThirtySeconds, AFieldShowsWhichNotationReadsIt) {
    struct Case {
        std::string_view Text;
        std::optional<NotationShown> Shown;
    };
    // An apostrophe may also group thousands: 110'175 is 110 + 17.5 / 32 or 110175, hence Either.
    // 110'325 can only be 110325, as 32nds end at 31, and 110'1750 fits neither. Bare digits such
    // as 110 show nothing.
    const Case cases[] = {
        {"110-17", NotationShown::ThirtySeconds},   {"110-17+", NotationShown::ThirtySeconds},
        {"110'17", NotationShown::ThirtySeconds},   {"110'175", NotationShown::Either},
        {"1'000", NotationShown::Either},           {"110'325", NotationShown::Decimal},
        {"110'173", NotationShown::Decimal},        {"1'105'175", NotationShown::Decimal},
        {"11'205.16", NotationShown::Decimal},      {"1'105", NotationShown::Either},
        {"110.5", NotationShown::Decimal},          {"1,234", NotationShown::Decimal},
        {"$110", NotationShown::Decimal},           {"110", std::nullopt},
        {"-110", std::nullopt},                     {"abc", std::nullopt},
        {"110'1750", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NotationShownBy(c.Text), c.Shown) << c.Text;
    }
}

}  // namespace
