#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// A fault in an input file, with the place it was found: the file, the line
// and the column (both 1-based; 0 when the fault has no line or column).
class InputError : public std::runtime_error {
public:
    InputError(const std::string& file, std::int64_t line, std::int64_t column, const std::string& text);
};

// Where a field stands in its file.
struct SourcePlace {
    std::int64_t Line = 0;
    std::int64_t Column = 0;
};
