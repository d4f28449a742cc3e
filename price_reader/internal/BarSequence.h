#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "price_reader/internal/TimedCsv.h"

namespace price_reader {

// The rows of a price file, in file order, as bars: their times go one way,
// and one time is one bar.
class BarSequence {
public:
    // `text` and `layout` are those the rows are read from; they must outlive
    // the sequence.
    BarSequence(std::string_view text, const TimedLayout& layout);

    // Whether `row` is a bar of its own: false for a repeat of the row before, exact or with another volume only,
    // which is dropped (the volume takes no part in K, D and J; the first row's stays). Throws InputError at a row
    // whose time goes the other way, or that has the time of the row before with other prices; where the two rows
    // name different instruments, as rows of several instruments. Such a message adds that a local clock repeats an
    // hour where one could, and how to name an instrument column where the file names none.
    bool Take(const TimedRow& row);

    bool NewestFirst() const { return direction_.NewestFirst(); }
    // A line on each kind of repeat dropped.
    std::vector<std::string> Notes() const;

private:
    std::string_view text_;
    const TimedLayout& layout_;
    TimeDirection direction_;
    std::optional<TimedRow> previous_;
    std::size_t repeats_ = 0;
    std::int64_t firstRepeatLine_ = 0;
    std::size_t volumeRepeats_ = 0;  // the same prices with another volume
    std::int64_t firstVolumeRepeatLine_ = 0;
};

}  // namespace price_reader
