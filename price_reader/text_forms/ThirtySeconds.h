#pragma once

#include <optional>
#include <string_view>

namespace price_reader {

// Bond and note prices in 32nds of a point, as their markets quote them:
//   110-17    110 and 17/32
//   110-17+   110 and 17.5/32 (the + a half of a 32nd), also 110'17+
//   110'17    110 and 17/32
//   110'175   110 and 17.5/32: a third digit in quarters of a 32nd, written
//             0, 2, 5 or 7 for 0, 1/4, 1/2 and 3/4 (the digit after the
//             point of .0, .25, .5, .75)
// The 32nds run from 00 to 31. A third digit after a dash is not taken: in
// the eighths that some quotes write there (99-166 for 16.75) a 5 or a 7 means
// another price than in quarters.
std::optional<double> ReadThirtySeconds(std::string_view text);

// How a file writes its prices: as decimal numbers (grouped in thousands or
// not), or as points and 32nds.
enum class PriceNotation { Decimal, ThirtySeconds };

std::string_view NotationName(PriceNotation notation);    // "decimal", "32nds"

// What one field shows of a file's price notation, where an apostrophe may
// stand for 32nds or for grouped thousands alike (110'175).
enum class NotationShown {
    ThirtySeconds,  // only 32nds read it: a +, a dash, a two-digit tail (110'17)
    Decimal,        // only a decimal number reads it: grouped thousands whose 32nds would pass 31
                    // (110'325), a third digit that is no quarter (110'173), several groups
                    // (1'105'175), a fraction (11'205.16, 101.5)
    Either,         // both do (110'175)
};

// Empty when the field shows neither: a whole number without grouping, which
// both read alike (110), or text that neither reads.
std::optional<NotationShown> NotationShownBy(std::string_view text);

}  // namespace price_reader
