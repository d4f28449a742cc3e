#pragma once

#include <cstddef>
#include <string_view>

namespace price_reader {

// The length of the well-formed UTF-8 character that `text` starts with (1 to
// 4), or 0 when it starts with no such character.
std::size_t Utf8SequenceLength(std::string_view text);

// Where the first byte that is not part of well-formed UTF-8 stands in
// `text`, or npos when all of it is UTF-8.
std::size_t FirstNotUtf8(std::string_view text);

}  // namespace price_reader
