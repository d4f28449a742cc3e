#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace price_reader {

// A fault in an input file, with the place it was found: the file, the line
// and the column (both 1-based; 0 when the fault has no line or column). The
// message never holds a byte that is not UTF-8 or a control character: such
// bytes are written as \xHH; a very long file name is cut (NameExcerpt).
class InputError : public std::runtime_error {
public:
    InputError(const std::string& file, std::int64_t line, std::int64_t column, const std::string& text);
};

// Where a field stands in its file.
struct SourcePlace {
    std::int64_t Line = 0;
    std::int64_t Column = 0;
};

// The path that stands for standard input, and the name messages give it.
inline constexpr std::string_view StandardInputPath = "-";
inline constexpr std::string_view StandardInputName = "standard input";

// The name of the file at `path` in messages and notes.
std::string FileNameOf(const std::string& path);

}  // namespace price_reader
