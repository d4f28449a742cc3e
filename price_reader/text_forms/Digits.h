#pragma once

namespace price_reader {

// An ASCII digit: the only digits a date, a time or a number of a price file
// is written in (std::isdigit would follow the locale).
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace price_reader
