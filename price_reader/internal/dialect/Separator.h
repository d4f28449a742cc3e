#pragma once

// The separator of a file's columns: a first line "sep=;" names it, or the
// header line decides it by the separator it uses most. It is decided before
// any record is split, from that first line alone, so it is no rule fed rows.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace price_reader {

// The separators a file may use.
constexpr std::string_view CsvSeparators = ",;\t|";
// The separator of columns aligned with runs of blanks.
constexpr char BlankSeparator = ' ';

// The separator of a header line: the one it uses most outside quotes (on a
// tie the one that is not a comma, since commas also stand inside numbers); a
// blank when it uses none but has blanks between its names, as columns aligned
// by a terminal do.
char DetectSeparator(std::string_view line);

// The separator that a spreadsheet's first line "sep=;" names, quoted or not,
// and the length of that line without its line end; none when the text does
// not start with one.
std::optional<std::pair<char, std::size_t>> NamedSeparator(std::string_view text);

// The separator in messages: "commas", "tabs", '|'.
std::string SeparatorName(char separator);

}  // namespace price_reader
