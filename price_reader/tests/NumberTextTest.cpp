/*
 * Pins how ReadNumber takes an accountant's brackets: with the currency sign inside or outside,
 * blanks inside, grouped digits and either decimal mark, while a second sign or brackets that do
 * not pair are refused. The last check holds DecimalMarkShown to the same brackets.
 */
#include "price_reader/text_forms/NumberText.h"

#include <optional>
#include <string_view>

#include <gtest/gtest.h>

namespace {

using price_reader::DecimalMark;
using price_reader::ReadNumber;

TEST(NumberText, BracketsMakeANumberNegativeAsAccountsWriteIt) {
    struct Case {
        std::string_view Text;
        DecimalMark Mark;
        std::optional<double> Value;
    };
    const Case cases[] = {
        {"(27.12)", DecimalMark::Point, -27.12},       {"($27.12)", DecimalMark::Point, -27.12},
        {"$(27.12)", DecimalMark::Point, -27.12},      {"(27,12 \xE2\x82\xAC)", DecimalMark::Comma, -27.12},
        {"(1,234.5)", DecimalMark::Point, -1234.5},    {"( 27.12 )", DecimalMark::Point, -27.12},
        {"(0)", DecimalMark::Point, -0.0},
        // A sign besides the brackets, brackets that do not close or hold
        // nothing.
        {"(-27.12)", DecimalMark::Point, std::nullopt}, {"-(27.12)", DecimalMark::Point, std::nullopt},
        {"($-27.12)", DecimalMark::Point, std::nullopt}, {"(27.12", DecimalMark::Point, std::nullopt},
        {"27.12)", DecimalMark::Point, std::nullopt},  {"()", DecimalMark::Point, std::nullopt},
        {"((27.12))", DecimalMark::Point, std::nullopt},
    };
    for (const Case& c : cases) {
        // A refusal equals only nullopt. -0.0 compares equal to 0.0, so the row (0) checks the
        // value but not its sign.
        EXPECT_EQ(ReadNumber(c.Text, c.Mark), c.Value) << c.Text;
    }
    EXPECT_EQ(price_reader::DecimalMarkShown("(1.234,5)"), DecimalMark::Comma);
}

}  // namespace
