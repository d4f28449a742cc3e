/*
 * Turns a bond price in points and 32nds into a double, and judges from one field which notation
 * its file uses. ReadThirtySeconds splits the field at its first dash or apostrophe and gives
 * empty as soon as a part does not fit. NotationShownBy runs that reader and ReadNumber on the
 * same text and answers by which of them succeeded.
 */
#include "price_reader/text_forms/ThirtySeconds.h"

#include <charconv>

#include "price_reader/text_forms/Digits.h"
#include "price_reader/text_forms/NumberText.h"

namespace price_reader {

namespace {

// The quarter of a 32nd that a third digit writes: 0, 2, 5, 7 for 0, 1/4,
// 1/2, 3/4.
std::optional<double> QuarterOf(char digit) {
    switch (digit) {
    case '0':
        return 0.0;
    case '2':
        return 0.25;
    case '5':
        return 0.5;
    case '7':
        return 0.75;
    default:
        return std::nullopt;
    }
}

}  // namespace

std::optional<double> ReadThirtySeconds(std::string_view text) {
    const std::size_t mark = text.find_first_of("-'");
    // Points must stand before the mark, so a signed price such as -110-17 is not read.
    if (mark == 0 || mark == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view whole = text.substr(0, mark);
    std::string_view tail = text.substr(mark + 1);
    const bool half = tail.ends_with('+');
    tail.remove_suffix(half ? 1 : 0);
    const bool quarters = tail.size() == 3 && text[mark] == '\'' && !half;
    if (!(tail.size() == 2 || quarters) || !IsDigit(tail[0]) || !IsDigit(tail[1])) {
        return std::nullopt;
    }
    // 110'175 takes 0.5 from its last digit: 110 + 17.5 / 32 = 110.546875.
    const std::optional<double> quarter = quarters ? QuarterOf(tail[2]) : std::optional<double>(half ? 0.5 : 0.0);
    const int thirtySeconds = (tail[0] - '0') * 10 + (tail[1] - '0');
    double points = 0.0;
    const auto [end, error] = std::from_chars(whole.data(), whole.data() + whole.size(), points);
    // from_chars would also take an exponent or a fraction, so 1e2-16 is refused here.
    const bool digits = whole.find_first_not_of("0123456789") == std::string_view::npos;
    if (!quarter || thirtySeconds > 31 || !digits || error != std::errc() || end != whole.data() + whole.size()) {
        return std::nullopt;
    }
    // Each step exact in a double: a 32nd and its quarters are powers of two.
    return points + (thirtySeconds + *quarter) / 32.0;
}

std::string_view NotationName(PriceNotation notation) {
    return notation == PriceNotation::Decimal ? "decimal" : "32nds";
}

std::optional<NotationShown> NotationShownBy(std::string_view text) {
    const bool thirtySeconds = ReadThirtySeconds(text).has_value();
    // 110-17 also counts as whole, which keeps it from ReadNumber; plain 110 ends with neither
    // reading and gives empty.
    const bool whole = text.find_first_not_of("+-0123456789") == std::string_view::npos;
    const bool decimal = !whole && (ReadNumber(text, DecimalMark::Point) || ReadNumber(text, DecimalMark::Comma));
    if (thirtySeconds && decimal) {
        return NotationShown::Either;
    }
    if (thirtySeconds) {
        return NotationShown::ThirtySeconds;
    }
    return decimal ? std::optional(NotationShown::Decimal) : std::nullopt;
}

}  // namespace price_reader
