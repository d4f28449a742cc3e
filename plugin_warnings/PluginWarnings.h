#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plugin_warnings {

// What the plug-in carries out as asked but a trader would not expect, in
// words; the values stay those of the plug-in. kdj and the Python package say
// the same.

// Each of the lengths given (N, M1, M2) that is not a whole number of at
// least 1, or is one beyond the plug-in's 32-bit counts, with what the plug-in
// does with it: "N 14.5 is not a whole number of at least 1: the plug-in then ...".
std::vector<std::string> LengthsNotWhole(const std::vector<double>& lengths);

// The lengths given (N, M1, M2) that are longer than the history, which makes
// every bar sum and scan all bars so far: "N 20 is longer than the file's 6
// bars: every bar then sums and scans all bars so far, under a second in all",
// `history` naming the history ("the file's"), `secondsFor(bars)` roughly how
// long that takes, asked only when a length is that long. Empty when none is.
std::optional<std::string> LongerThanHistory(const std::vector<double>& lengths, std::size_t bars,
                                             std::string_view history,
                                             const std::function<double(std::size_t bars)>& secondsFor);

// A first calculation above bar 0, whose windows never receive the bars
// before it: "the plug-in's windows start at bar 2 and never ...".
std::string FirstBarAboveZero(std::int32_t first);

// Prices so small that the plug-in's absolute tolerance of 1e-7 decides its
// comparisons: the bars' typical range and the power of ten that would lift
// it clear.
struct SmallPrices {
    double TypicalRange;
    double Scale;
    std::string Text;  // "prices this small (a bar's range is typically 4e-06) come close to ..."
};
// Of the bars' ranges (high - low, as the plug-in sees them); empty when the
// typical one is clear of the tolerance or no bar has a range.
std::optional<SmallPrices> SmallPricesOf(std::vector<double> ranges);

// 0.4 s as "under a second", then "about 12 s", "about 4 min", "about 3 h",
// "about 2 days".
std::string RoughDuration(double seconds);

}  // namespace plugin_warnings
