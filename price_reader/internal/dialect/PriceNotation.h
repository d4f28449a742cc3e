#pragma once

// Whether a file's prices are decimal numbers or points and 32nds, as bond
// and note markets quote them (110-17+, 110'175): --notation names it; else
// the first price that only one notation reads decides it (a +, a dash or a
// two-digit tail for 32nds, a fraction or a tail whose 32nds would pass 31
// for decimals), and 32nds are read with a note. A price that reads both
// ways (110'175: 110 and 17.5/32, or 110,175) where no price decides is
// refused, naming both readings. A later price of the other notation is an
// error naming both lines.

#include <optional>
#include <string>

#include "price_reader/Layout.h"
#include "price_reader/internal/CsvReader.h"

namespace price_reader {

// The notation before any row is seen: the setting's, or decimal.
void StartPriceNotation(TimedLayout& layout, const ReadOptions& options);

class PriceNotationRule {
public:
    explicit PriceNotationRule(const TimedLayout& layout) : decided_(!layout.NotationShownBy.empty()) {}
    void Look(const CsvRecord& row, const TimedLayout& layout);
    bool Decided() const { return decided_; }
    // Throws InputError at a price that reads both ways when none decided.
    void Settle(TimedLayout& layout) const;

private:
    bool decided_;
    PriceNotation shown_ = PriceNotation::Decimal;
    std::string shownAt_;  // the place and text of the price that showed the notation
    std::string shownAs_;  // that price as read in 32nds
    // The first price that reads both ways: its column's name, place and text.
    std::string_view eitherName_;
    SourcePlace eitherPlace_;
    std::string eitherText_;
};

// A price in the file's notation; empty where it reads in neither. Throws
// InputError where it is written in the other notation.
std::optional<double> ReadPrice(const CsvField& field, std::string_view name, const TimedLayout& layout);

}  // namespace price_reader
