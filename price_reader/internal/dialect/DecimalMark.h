#pragma once

// The decimal mark of a file's prices: --decimal names it; else the first
// price that shows it (13,50 or 1.234,5) decides it; else the separator
// stands for it (semicolons with decimal commas, any other with points), with
// a warning when some price reads either way (1,234). A price of another
// mark than the file's is then an error that names what decided.

#include <string>
#include <string_view>

#include "price_reader/Layout.h"
#include "price_reader/internal/CsvReader.h"

namespace price_reader {

// The mark before any row is seen: the setting's, or the separator's.
void StartDecimalMark(TimedLayout& layout, const ReadOptions& options);

class DecimalMarkRule {
public:
    explicit DecimalMarkRule(const TimedLayout& layout) : decided_(!layout.DecimalShownBy.empty()) {}
    void Look(const CsvRecord& row, const TimedLayout& layout);
    bool Decided() const { return decided_; }
    void Settle(TimedLayout& layout) const;

private:
    bool decided_;
    DecimalMark shown_ = DecimalMark::Point;
    std::string shownBy_;      // the place and text that showed the mark
    std::string undecidedBy_;  // the place and text of the first price that reads either way
    std::string undecided_;    // that price
};

// What a price that does not read adds to its error: the file's mark and
// what decided it, when the price shows the other one; else empty.
std::string OtherMarkRemark(std::string_view price, const TimedLayout& layout);

}  // namespace price_reader
