#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "price_reader/text_forms/Timestamp.h"

namespace price_reader {

// How a time is written, to tell whether two times of a column are written
// alike: epoch seconds, milliseconds, microseconds or nanoseconds; a date and time as one
// number (20240105, 202401050930); or a date written in words and marks,
// known by its runs of digits and of letters and the marks between them
// (2024-01-05 and 2024-1-5 alike, 01/05/2024 and Jan 05, 2024 not). The time
// of day after the date takes no part: a file may write it on some rows and
// leave it out at midnight on others.
enum class TimeWriting : std::uint8_t {
    Date,
    Digits,
    EpochSeconds,
    EpochMilliseconds,
    EpochMicroseconds,
    EpochNanoseconds,
};

struct TimeShape {
    static constexpr std::size_t MostMarks = 22;  // the date's first ones; no written date has more

    TimeWriting Writing = TimeWriting::Date;
    std::uint8_t Length = 0;
    std::array<char, MostMarks> Marks{};  // '9' a run of digits, 'a' of letters, other characters as written

    friend bool operator==(const TimeShape& a, const TimeShape& b) {
        return a.Writing == b.Writing && a.Length == b.Length &&
               std::string_view(a.Marks.data(), a.Length) == std::string_view(b.Marks.data(), b.Length);
    }
};

// The characters other than digits of a time's date and their places: another
// time of the same length with the same characters in those places is written
// alike (its time of day takes no part in the shape), which is told in a few
// comparisons where working out its shape would take a pass over it.
struct TimeMarks {
    static constexpr std::size_t Most = 16;

    std::size_t Length = 0;  // of the time; 0 where it has more marks than Most
    std::uint8_t Count = 0;
    std::array<std::uint8_t, Most> At{};
    std::array<char, Most> Mark{};
};

TimeMarks MarksOfTime(std::string_view text);

// Inline: it is asked of every row.
inline bool HasMarks(std::string_view text, const TimeMarks& marks) {
    if (text.size() != marks.Length || marks.Length == 0) {
        return false;
    }
    for (std::size_t i = 0; i < marks.Count; ++i) {
        if (text[marks.At[i]] != marks.Mark[i]) {
            return false;
        }
    }
    return true;
}

// The shape of `text`, which reads as `parsed`.
TimeShape ShapeOfTime(std::string_view text, const ParsedTime& parsed);

// "epoch seconds", "a date and time as digits"; empty for a written date.
std::string_view WritingName(TimeWriting writing);

}  // namespace price_reader
