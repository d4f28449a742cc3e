#pragma once

// Whether ten digits are epoch seconds or a date and time (2024010800 as
// yyyymmddhh, 2401080930 as yymmddhhmm), decided from all the rows of a file
// whose first time is ten digits. A reading is absurd where a time of it lies
// after the file was last changed (or read, for a stream), or as epoch
// seconds before 1990 or after 2100. Where every row is a date and time of
// one of the patterns and the epoch reading is absurd, the rows are read so,
// with a note; where two readings fit every row, the file is refused naming
// them. A later row of a stream that is no date and time of the pattern
// taken is an error naming the row that decided it. Where the rows begin as
// dates and times of a pattern and one is none, and epoch seconds would lie
// after the file's last change, the file reads neither way and is refused.

#include <array>
#include <cstdint>
#include <limits>
#include <string>

#include "price_reader/Layout.h"
#include "price_reader/internal/CsvReader.h"

namespace price_reader {

class TenDigitDateTimesRule {
public:
    explicit TenDigitDateTimesRule(const TimedLayout& layout);
    void Look(const CsvRecord& row, const TimedLayout& layout);
    bool Decided() const { return decided_; }
    // Throws InputError at the first row where two readings fit every row.
    void Settle(TimedLayout& layout) const;

private:
    struct Reading {
        bool Fits = true;  // every row so far is one, and none lies after the latest time
        std::int64_t First = 0;  // the first row's time so read
    };

    std::int64_t latest_;  // no time of the file is later
    std::int64_t earliestEpoch_ = std::numeric_limits<std::int64_t>::max();
    std::int64_t latestEpoch_ = std::numeric_limits<std::int64_t>::min();
    bool first_ = true;
    bool decided_ = false;
    std::array<Reading, 2> readings_{};  // by TenDigitDateTime
    Reading epoch_;
    SourcePlace place_;  // of the first row's time
    std::string shown_;  // and its line and text
    std::string text_;   // and its text alone
    // The row where the last pattern that fitted the rows before it stopped
    // fitting, and that pattern.
    SourcePlace brokenAt_;
    std::string broken_;
    TenDigitDateTime brokenPattern_ = TenDigitDateTime::YearMonthDayHour;
};

// The time of ten digits in the pattern the file's rows decided; InputError
// where they are no date and time of it.
std::int64_t TenDigitTimeOf(const CsvField& time, const TimedLayout& layout);

}  // namespace price_reader
