/*
 * Turns the text of a price or volume field into a double and tells which decimal mark a text
 * shows. ReadNumber tries ReadPlainNumber first; what that refuses goes through BodyOf, which
 * takes off blanks, brackets, sign and currency sign, and is then checked for grouping and
 * rewritten for std::from_chars. DecimalMarkShown starts from the same BodyOf, and ReadVolume adds
 * the suffixes K, M and B on top of ReadNumber. No state is kept between calls, and a text that
 * cannot be read gives nullopt.
 */
#include "price_reader/text_forms/NumberText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>

#include "price_reader/text_forms/Digits.h"

namespace price_reader {

namespace {

constexpr std::array<std::string_view, 4> CurrencySigns{"$", "\xE2\x82\xAC", "\xC2\xA3", "\xC2\xA5"};  // $ € £ ¥
// Blanks that group digits: a space, a no-break space, a narrow no-break space.
constexpr std::array<std::string_view, 3> GroupBlanks{" ", "\xC2\xA0", "\xE2\x80\xAF"};
// What may group digits: those blanks, and apostrophes as Swiss exports write
// them (11'205.16).
constexpr std::array<std::string_view, 5> GroupSpacers{" ", "\xC2\xA0", "\xE2\x80\xAF", "'", "\xE2\x80\x99"};

// Leaves the text as it was when the prefix is not there, so calls can be chained with ||. A text
// shorter than the prefix simply compares unequal.
bool TakePrefix(std::string_view& text, std::string_view prefix) {
    if (text.substr(0, prefix.size()) != prefix) {
        return false;
    }
    text.remove_prefix(prefix.size());
    return true;
}

bool TakeSuffix(std::string_view& text, std::string_view suffix) {
    // The size is tested first: the subtraction would wrap round on a shorter text, and substr
    // throws on a start past the end.
    if (text.size() < suffix.size() || text.substr(text.size() - suffix.size()) != suffix) {
        return false;
    }
    text.remove_suffix(suffix.size());
    return true;
}

void TrimBlanks(std::string_view& text) {
    // Goes round until a pass takes nothing, as different blanks may be mixed. The takes stand
    // before trimmed in the ||, or they would be skipped once one had succeeded.
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        for (const std::string_view blank : GroupBlanks) {
            trimmed = TakePrefix(text, blank) || TakeSuffix(text, blank) || trimmed;
        }
    }
}

// The digits and marks of a number: sign and currency sign taken off.
struct Body {
    // A view into the text given to BodyOf, valid only as long as that text is.
    std::string_view Digits;
    bool Negative = false;
};

// An accountant's negative stands in brackets, the currency sign inside or
// outside them: (27.12), ($27.12), $(27.12).
bool TakeBrackets(std::string_view& text) {
    // The size comes first, as front and back of an empty view are undefined.
    if (text.size() < 2 || text.front() != '(' || text.back() != ')') {
        return false;
    }
    text.remove_prefix(1);
    text.remove_suffix(1);
    TrimBlanks(text);
    return true;
}

// The order of the steps decides what is accepted. $(27.12) shows no bracket at first, loses its
// $, and then has its brackets taken. ($-27.12) has its brackets taken first, so the sign behind
// the $ is not looked for again, and the minus left in front is refused by the last check.
std::optional<Body> BodyOf(std::string_view text) {
    Body body;
    TrimBlanks(text);
    bool bracketed = TakeBrackets(text);
    const auto takeSign = [&] {
        if (TakePrefix(text, "-")) {
            body.Negative = true;
            return true;
        }
        return TakePrefix(text, "+");
    };
    bool hasSign = takeSign();
    bool currency = false;
    for (const std::string_view sign : CurrencySigns) {
        // Once one currency sign is found no other is taken, so $5€ keeps its € and ReadNumber
        // refuses it.
        currency = currency || TakePrefix(text, sign) || TakeSuffix(text, sign);
    }
    TrimBlanks(text);
    if (currency && !hasSign && !bracketed) {
        bracketed = TakeBrackets(text);
        hasSign = !bracketed && takeSign();  // $-5 as well as -$5
    }
    if (bracketed) {
        if (hasSign) {
            return std::nullopt;  // (-5) says its sign twice
        }
        body.Negative = true;
    }
    // Either mark may come first, as in .5 or ,5, because the decimal mark is not known here. A
    // bracket or sign still in front ends here.
    if (text.empty() || !(IsDigit(text.front()) || text.front() == '.' || text.front() == ',')) {
        return std::nullopt;
    }
    body.Digits = text;
    return body;
}

char MarkChar(DecimalMark mark) { return mark == DecimalMark::Point ? '.' : ','; }


// The length of a grouping blank or apostrophe at `at`, or 0.
std::size_t GroupSpacerAt(std::string_view text, std::size_t at) {
    // Returns bytes, not characters: 1, 2 or 3. `at` must not be past the end of the text, or
    // substr throws.
    for (const std::string_view spacer : GroupSpacers) {
        if (text.substr(at, spacer.size()) == spacer) {
            return spacer.size();
        }
    }
    return 0;
}

}  // namespace

DecimalMark OtherMark(DecimalMark mark) { return mark == DecimalMark::Point ? DecimalMark::Comma : DecimalMark::Point; }

std::string_view MarkName(DecimalMark mark) { return mark == DecimalMark::Point ? "point" : "comma"; }

std::string_view MarkOption(DecimalMark mark) { return mark == DecimalMark::Point ? "." : ","; }

std::optional<DecimalMark> DecimalMarkShown(std::string_view text) {
    const std::optional<Body> body = BodyOf(text);
    if (!body) {
        return std::nullopt;
    }
    const std::string_view digits = body->Digits;
    const std::size_t lastPoint = digits.rfind('.');
    const std::size_t lastComma = digits.rfind(',');
    // With both marks present the later one is the decimal mark: 1.234,5 shows a comma.
    if (lastPoint != std::string_view::npos && lastComma != std::string_view::npos) {
        return lastPoint > lastComma ? DecimalMark::Point : DecimalMark::Comma;
    }
    const std::size_t last = lastPoint != std::string_view::npos ? lastPoint : lastComma;
    if (last == std::string_view::npos) {
        return std::nullopt;
    }
    const DecimalMark shown = lastPoint != std::string_view::npos ? DecimalMark::Point : DecimalMark::Comma;
    const DecimalMark other = shown == DecimalMark::Point ? DecimalMark::Comma : DecimalMark::Point;
    // A mark that occurs twice groups digits, so the decimal mark must be the other: 1,234,567
    // shows a point.
    if (digits.find(MarkChar(shown)) != last) {
        return other;
    }
    std::size_t after = 0;
    while (last + 1 + after < digits.size() && IsDigit(digits[last + 1 + after])) {
        ++after;
    }
    std::size_t before = 0;
    while (before < last && IsDigit(digits[last - 1 - before])) {
        ++before;
    }
    // Digits are not grouped behind a single 0, so 0,234 shows a decimal comma.
    const bool loneZero = before == 1 && digits[0] == '0';
    // One mark is in doubt only where it could group: one to three digits before it and exactly
    // three after, up to the end. 1,234 gives nullopt, while 27,12 and 1234,567 show a comma.
    if (after != 3 || before == 0 || before > 3 || loneZero || last + 1 + after != digits.size()) {
        return shown;
    }
    return std::nullopt;
}

// A plain number: an optional minus, digits and at most one decimal mark, as
// nearly every field of a price file is; read without taking it apart.
std::optional<double> ReadPlainNumber(std::string_view text, DecimalMark mark) {
    const char decimal = MarkChar(mark);
    char buffer[64];
    // Nullopt here only means not plain: a longer text still gets its chance in ReadNumber.
    if (text.empty() || text.size() > sizeof buffer) {
        return std::nullopt;
    }
    std::size_t marks = 0;
    std::size_t digits = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (IsDigit(c)) {
            ++digits;
        } else if (c == decimal) {
            ++marks;
        } else if (c != '-' || at != 0) {
            // Letters stop here, so the inf, nan and exponents that from_chars accepts never reach
            // it on this path.
            return std::nullopt;
        }
        // from_chars knows only the point as decimal mark, whatever mark the file uses.
        buffer[at] = c == decimal ? '.' : c;
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(buffer, buffer + text.size(), value);
    if (marks > 1 || digits == 0 || error != std::errc() || end != buffer + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> ReadNumber(std::string_view text, DecimalMark mark) {
    if (const std::optional<double> plain = ReadPlainNumber(text, mark)) {
        return plain;
    }
    const std::optional<Body> body = BodyOf(text);
    if (!body) {
        return std::nullopt;
    }
    const std::string_view digits = body->Digits;
    const char decimal = MarkChar(mark);
    const char grouping = mark == DecimalMark::Point ? ',' : '.';
    // The number as from_chars reads it: no grouping, a decimal point.
    std::string plain;
    plain.reserve(digits.size() + 1);
    if (body->Negative) {
        plain += '-';
    }
    std::size_t at = 0;
    std::size_t group = 0;      // digits since the last grouping mark
    std::size_t groups = 0;     // grouping marks so far
    bool firstGroup = true;
    // The whole part, up to the decimal mark. With a decimal point, 1,234.5 gives 1, a grouping
    // mark, then 234, and leaves plain at 1234.
    for (; at < digits.size() && digits[at] != decimal; ++at) {
        const char c = digits[at];
        const std::size_t blank = GroupSpacerAt(digits, at);
        if (IsDigit(c)) {
            plain += c;
            ++group;
            continue;
        }
        if (c != grouping && blank == 0) {
            // Perhaps an exponent, as in 1e5; the loop over the fraction takes it or refuses the
            // text.
            break;
        }
        // A grouping mark: after one to three digits at first, three later.
        if (group == 0 || group > 3 || (!firstGroup && group != 3)) {
            return std::nullopt;
        }
        firstGroup = false;
        group = 0;
        ++groups;
        // A spacer may be several bytes long; the loop's own ++at steps over the last of them.
        at += blank > 0 ? blank - 1 : 0;
    }
    // The last group has no mark after it to check it in the loop: 12,34 with a decimal point ends
    // with a group of two and is refused.
    if (groups > 0 && group != 3) {
        return std::nullopt;
    }
    if (at < digits.size() && digits[at] == decimal) {
        plain += '.';
        ++at;
    }
    // The fraction and an exponent, on digits that are not grouped.
    for (; at < digits.size(); ++at) {
        const char c = digits[at];
        const bool exponent = (c == 'e' || c == 'E') && groups == 0;
        // A sign is taken only right after the exponent letter. E is stored as e below, so one
        // comparison is enough.
        const bool exponentSign = (c == '-' || c == '+') && !plain.empty() && (plain.back() == 'e');
        if (!IsDigit(c) && !exponent && !exponentSign) {
            return std::nullopt;
        }
        plain += exponent ? 'e' : c;
    }
    double value = 0.0;
    const char* first = plain.data();
    const char* last = plain.data() + plain.size();
    const auto [end, error] = std::from_chars(first, last, value);
    // from_chars stops at what it cannot use, so an end before the last character means a
    // malformed number: 1e is read as 1 with the e left over. 1e400 is out of range and sets the
    // error.
    if (error != std::errc() || end != last || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> ReadVolume(std::string_view text, DecimalMark mark) {
    if (const std::optional<double> value = ReadNumber(text, mark)) {
        return value;
    }
    static constexpr std::array<std::pair<char, int>, 3> Suffixes{{{'K', 3}, {'M', 6}, {'B', 9}}};
    for (const auto& [letter, power] : Suffixes) {
        // The second comparison is with the letter in lower case, so 5k reads like 5K.
        if (text.empty() || (text.back() != letter && text.back() != letter - 'A' + 'a')) {
            continue;
        }
        const std::string_view count = text.substr(0, text.size() - 1);
        // As an exponent, so that 1.2K is 1200 exactly; grouped digits, which
        // take no exponent, are multiplied.
        if (const std::optional<double> exact = ReadNumber(std::string(count) + "e" + std::to_string(power), mark)) {
            return exact;
        }
        const std::optional<double> value = ReadNumber(count, mark);
        return value ? std::optional<double>(*value * std::pow(10.0, power)) : std::nullopt;
    }
    return std::nullopt;
}

bool IsNoValue(std::string_view text) {
    // The longest entries below have four characters, so ordinary longer fields leave before a
    // string is built.
    if (text.size() > 4) {
        return false;
    }
    std::string lowered(text);
    for (char& c : lowered) {
        // Lowers ASCII letters only, so the result does not depend on the locale.
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    // As sources write a price they do not have: spreadsheets #N/A, data
    // services "." or n/a, dataframe libraries None.
    constexpr std::string_view Missing[] = {"", "null", "nan", "-", "--", "n/a", "#n/a", "na", "none", "."};
    return std::find(std::begin(Missing), std::end(Missing), lowered) != std::end(Missing);
}

// Without a format or precision, to_chars writes the fewest digits that read back as the same
// double, so 0.1 stays 0.1. That takes at most 24 characters, so the buffer cannot run out; no
// zero byte is added, hence the length from result.ptr.
std::string ShortestText(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

}  // namespace price_reader
