#pragma once

// Whether dates of three two-digit numbers (24-01-05, 24.01.02) put the year
// first, decided from all the rows of a file whose first date is one. Each
// reading, yy-mm-dd and the day or month first with the year last, is sound
// where every row is a date so read, the dates go one way, and its smallest
// step between two dates is under a year where the other's is not (daily
// bars a year apart). The year is taken first, with a note, where only that
// reading is sound; where both are, the dates are read as before with a
// warning naming --yearfirst. --yearfirst and --dayfirst decide it.

#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "price_reader/Layout.h"
#include "price_reader/internal/CsvReader.h"

namespace price_reader {

class YearFirstRule {
public:
    explicit YearFirstRule(const TimedLayout& layout) : decided_(!layout.OrderShownBy.empty()) {}
    void Look(const CsvRecord& row, const TimedLayout& layout);
    bool Decided() const { return decided_; }
    void Settle(TimedLayout& layout) const;

private:
    // The dates of the rows read one way.
    struct Reading {
        bool Fits = true;       // every row's date reads so
        std::int64_t First = 0;  // the first row's, in days
        std::int64_t Last = 0;
        int Direction = 0;  // of the first step between two dates: 1 forwards, -1 back
        bool BothWays = false;
        std::int64_t SmallestStep = std::numeric_limits<std::int64_t>::max();
    };
    // By DayMonthOrder.
    static constexpr std::size_t Readings = 3;

    bool Sound(DayMonthOrder order, DayMonthOrder against) const;

    bool decided_;
    bool first_ = true;
    std::size_t rows_ = 0;  // whose dates were read
    bool applies_ = false;  // the first row's date is three two-digit numbers
    char separator_ = 0;
    std::array<Reading, Readings> readings_{};
    std::string shown_;  // the first row's line and date
};

// What a date that does not read adds to its error in a file read year first:
// what decided it; else empty.
std::string YearFirstRemark(const TimedLayout& layout);

}  // namespace price_reader
