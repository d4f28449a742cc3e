#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace price_reader {

// The most bytes the detector is shown: enough for it to be sure, and a
// refusal of a huge file stays quick.
inline constexpr std::size_t MostGuessedBytes = std::size_t{1} << 20;

// The encoding a charset detector takes `bytes` for, by a name iconv (and so
// --encoding and read_prices) takes; nothing when it names none that reads a
// file not UTF-8: no name, ASCII, UTF-8, or one iconv lacks. Only a
// suggestion: the file is never read in it.
std::optional<std::string> GuessedEncoding(std::string_view bytes);

}  // namespace price_reader
