#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "price_reader/Layout.h"

namespace price_reader {

// Looks for bars that the plug-in takes as they stand but a trader would not
// expect: a close outside its low..high, a high below its low.
class BarCheck {
public:
    void Look(const PriceRow& row, std::int64_t line);
    // Takes in what a check of the rows after these found.
    void Add(const BarCheck& later);

    // Whether every bar is whole.
    bool Whole() const { return count_ == 0; }
    // The first such bar and how many there are: "line 7: its high 9 is below
    // its low 10 (3 such bars in all)"; for a check that found one.
    std::string Fault() const;
    // One line naming the first such bar and how many there are; none when
    // every bar is whole.
    std::optional<std::string> Warning(const std::string& file) const;

private:
    std::string Description() const;

    std::size_t count_ = 0;
    std::int64_t firstLine_ = 0;
    PriceRow first_{};
};

// The note on rows read with the other decimal mark: no number showed the
// mark, and the one first taken made the bars that `bars` found impossible.
std::string OtherMarkNote(const std::string& file, const TimedLayout& undecided, const BarCheck& bars);

}  // namespace price_reader
