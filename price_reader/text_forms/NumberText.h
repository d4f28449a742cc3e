#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace price_reader {

// How a file writes its numbers. A file has one decimal mark; the other mark,
// and blanks, may group the digits before it in threes (4,678.75; 16.843,50;
// 1 234,5), as may an apostrophe (11'205.16). A currency sign may lead or
// trail ($186.86, 186,86 €); brackets make a number negative, as accounts
// write it ((27.12), ($27.12)).
enum class DecimalMark { Point, Comma };

DecimalMark OtherMark(DecimalMark mark);
std::string_view MarkName(DecimalMark mark);    // "point", "comma"
std::string_view MarkOption(DecimalMark mark);  // ".", "," as --decimal takes it

// The decimal mark that a number shows by its form: the mark that comes last
// when it has both; the other one when one mark stands more than once
// (1.234.567); the mark itself when it stands once and is not followed by
// exactly three digits, or follows a lone 0 or more than three digits (10,5;
// 0.125; 1234.567). Empty when the number could be read either way (1,234) or
// has no mark.
std::optional<DecimalMark> DecimalMarkShown(std::string_view text);

// The number in `text` with the file's decimal mark: an optional sign, an
// optional currency sign, digits grouped as above or not at all, a fraction,
// an exponent after digits that are not grouped. Empty when it is not such a
// number, or not finite.
std::optional<double> ReadNumber(std::string_view text, DecimalMark mark);

// A volume: a number as above, or one with a K, M or B after it for
// thousands, millions or billions (1.2K, 3.4M, 1.44B).
std::optional<double> ReadVolume(std::string_view text, DecimalMark mark);

// A field that stands for no value: empty, "-", "--", ".", "null", "NaN", "n/a",
// "#N/A", "NA" or "None", in any case.
bool IsNoValue(std::string_view text);

// The shortest text that reads back as the same double: how notes on a file
// quote its numbers.
std::string ShortestText(double value);

}  // namespace price_reader
