#pragma once

// Whether a file's times are a spreadsheet's day numbers (45296 for
// 2024-01-05, in the 1900 date system): the first row's time decides it, with
// a note; every later time must then be one.

#include <cstdint>
#include <string>

#include "price_reader/Layout.h"
#include "price_reader/internal/CsvReader.h"

namespace price_reader {

class SpreadsheetDaysRule {
public:
    explicit SpreadsheetDaysRule(const TimedLayout&) {}
    void Look(const CsvRecord& row, const TimedLayout& layout);
    bool Decided() const { return decided_; }
    void Settle(TimedLayout& layout) const;

private:
    bool decided_ = false;
    std::string note_;  // on the day number that decided, when one did
};

// The day of a time of a file of day numbers, at midnight; InputError where
// it is no day number.
std::int64_t SpreadsheetDayOf(const CsvField& time, const TimedLayout& layout);

}  // namespace price_reader
