#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "price_reader/internal/CsvReader.h"

namespace price_reader {

struct TimedLayout;

// The instruments that a file's rows name one after another, column by
// column. A value may give way to the next for good (a continuous futures
// file whose contract rolls); one that comes back after another has appeared
// is the second of several instruments whose rows are mixed, even when their
// times keep rising. An empty field names no instrument.
class InstrumentTurns {
public:
    // Takes the instruments of the next row. Throws InputError at a value that
    // comes back, naming both instruments and their lines.
    void Take(const CsvRecord& record, std::string_view text, const TimedLayout& layout);

    // Takes in the turns of the rows just after these (the next piece of a
    // file read in pieces); whether a value of theirs comes back. The rows
    // are then to be read again in order, for the message that names them.
    bool Join(const InstrumentTurns& later);

private:
    // A stretch of rows of one value.
    struct Stretch {
        std::string Value;
        std::int64_t FirstLine;
        std::int64_t LastLine;
    };
    struct Column {
        std::vector<Stretch> Stretches;
        std::unordered_map<std::string, std::size_t> StretchOf;  // each value's stretch

        // Rows of `value` after the last: its earlier stretch when the value
        // comes back after another's, else none (the rows then extend the
        // last stretch or begin one).
        std::optional<std::size_t> Follow(std::string_view value, std::int64_t firstLine, std::int64_t lastLine);
    };
    std::vector<Column> columns_;
};

}  // namespace price_reader
