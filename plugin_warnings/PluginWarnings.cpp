#include "plugin_warnings/PluginWarnings.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "price_reader/text_forms/NumberText.h"

namespace plugin_warnings {
namespace {

// The plug-in compares prices within an absolute tolerance of 1e-7: a typical
// range below a hundred times that is decided by it.
constexpr double Tolerance = 1e-7;
constexpr double SmallRange = 100.0 * Tolerance;

constexpr std::array<std::string_view, 3> LengthNames{"N", "M1", "M2"};

bool IsWholeFromOne(double length) { return length >= 1.0 && std::floor(length) == length; }

// The count of bars the plug-in makes of a length: short of a whole number by
// at most 0.2 it counts as that number, otherwise its fraction is dropped, and
// negative lengths mirror positive ones; a NaN, or a count beyond 32 bits,
// comes out as the most negative count.
std::int64_t CountOf(double length) {
    const double nudged = length > 0.0 ? length + 0.2 : length - 0.2;
    if (!(nudged > -2147483649.0 && nudged < 2147483648.0)) {
        return -2147483648;
    }
    return static_cast<std::int64_t>(nudged);
}

// A whole length the plug-in cannot count: beyond 32 bits it comes out as the
// most negative count, which its windows take as none.
bool IsBeyondCounts(double length) { return IsWholeFromOne(length) && CountOf(length) < 1; }

std::string LengthBeyondCounts(std::string_view name, double length) {
    const std::string what = fmt::format("{} {} is beyond the plug-in's largest count, 2147483647: it ", name,
                                         price_reader::ShortestText(length));
    if (name == "N") {
        return what + "then takes the highest high and the lowest low of each bar alone, as with N 1";
    }
    if (name == "M1") {
        return what + "then sums none of K's terms: K is 0 on every bar";
    }
    return what + "then sums none of K: D is 0 on every bar, and J three times K";
}

// A power of ten that lifts the range to 0.01 or more.
double ScaleFor(double range) { return std::pow(10.0, std::ceil(std::log10(0.01 / range))); }

std::string LengthNotWhole(std::string_view name, double length) {
    const std::int64_t count = CountOf(length);
    // The terms a window sums in full on its first bars; with none, it stays 0.
    const bool summedInFull = CountOf(length - 1.0) >= 0;
    const std::string what = fmt::format("{} {} is not a whole number of at least 1: the plug-in ", name,
                                         price_reader::ShortestText(length));
    if (name == "N") {
        return what + "then never lets a bar leave the highest high and the lowest low, which span every bar so far";
    }
    if (name == "M1") {
        if (count >= 1) {
            return what + fmt::format("sums K's terms over {} bars, as with M1 {}", count, count);
        }
        if (count < 0) {
            // Each bar takes away the stand-in for a missing value, the
            // largest number: both sums fall to minus infinity.
            return what + "then subtracts the largest number from its sums on every bar: K is 100 on the first bar and "
                          "NaN from the second on, D and J with it";
        }
        return what + (length > 0.0 && summedInFull ? "never lets a bar leave its sums: K keeps the first bar's value"
                                                     : "keeps its sums at 0: K is 0 on every bar");
    }
    if (count >= 1) {
        return what + fmt::format("sums K over {} bars, then divides by M2 as it stands, so D is not an average of K "
                                  "(J with it)",
                                  count);
    }
    if (count < 0) {
        return what + "then subtracts the largest number from the sum of K on every bar: D is far beyond 100 on the "
                      "first bar and Inf from the second on, J -Inf";
    }
    if (length == 0.0) {
        return what + "divides the sum of K by 0: D and J are NaN on every bar";
    }
    return what + (length > 0.0 && summedInFull
                       ? "never lets a bar leave the sum of K and divides it by M2: D is the first bar's K divided by "
                         "M2 on every bar (J with it)"
                       : "keeps the sum of K at 0: D is 0 on every bar, and J three times K");
}

}  // namespace

std::vector<std::string> LengthsNotWhole(const std::vector<double>& lengths) {
    std::vector<std::string> warnings;
    for (std::size_t i = 0; i < lengths.size() && i < LengthNames.size(); ++i) {
        if (!IsWholeFromOne(lengths[i])) {
            warnings.push_back(LengthNotWhole(LengthNames[i], lengths[i]));
        } else if (IsBeyondCounts(lengths[i])) {
            warnings.push_back(LengthBeyondCounts(LengthNames[i], lengths[i]));
        }
    }
    return warnings;
}

std::optional<std::string> LongerThanHistory(const std::vector<double>& lengths, std::size_t bars,
                                             std::string_view history,
                                             const std::function<double(std::size_t bars)>& secondsFor) {
    std::vector<std::string> longer;
    for (std::size_t i = 0; i < lengths.size() && i < LengthNames.size(); ++i) {
        if (lengths[i] > static_cast<double>(bars) && !IsBeyondCounts(lengths[i])) {
            longer.push_back(fmt::format("{} {}", LengthNames[i], price_reader::ShortestText(lengths[i])));
        }
    }
    if (longer.empty()) {
        return std::nullopt;
    }
    std::string list = longer.front();
    for (std::size_t i = 1; i < longer.size(); ++i) {
        list += (i + 1 == longer.size() ? " and " : ", ") + longer[i];
    }
    return fmt::format("{} {} longer than {} {} bars: every bar then sums and scans all bars so far, {} in all", list,
                       longer.size() == 1 ? "is" : "are", history, bars, RoughDuration(secondsFor(bars)));
}

std::string FirstBarAboveZero(std::int32_t first) {
    return fmt::format(
        "the plug-in's windows start at bar {} and never receive the bars before it, so its sums stay short and K "
        "can leave 0..100 for good",
        first);
}

std::optional<SmallPrices> SmallPricesOf(std::vector<double> ranges) {
    std::erase_if(ranges, [](double range) { return !(range > 0.0); });
    // The middle range is small only when more than half are: counted first,
    // since finding the middle of millions takes a while.
    const auto small = std::count_if(ranges.begin(), ranges.end(), [](double range) { return range < SmallRange; });
    if (ranges.empty() || static_cast<std::size_t>(small) <= ranges.size() / 2) {
        return std::nullopt;
    }
    const auto middle = ranges.begin() + static_cast<std::ptrdiff_t>(ranges.size() / 2);
    std::nth_element(ranges.begin(), middle, ranges.end());
    if (*middle >= SmallRange) {
        return std::nullopt;
    }
    return SmallPrices{*middle, ScaleFor(*middle),
                       fmt::format("prices this small (a bar's range is typically {:.2g}) come close to the plug-in's "
                                   "absolute tolerance of 1e-7, which then decides its comparisons",
                                   *middle)};
}

std::string RoughDuration(double seconds) {
    if (seconds < 1.0) {
        return "under a second";
    }
    if (seconds < 120.0) {
        return fmt::format("about {:.0f} s", seconds);
    }
    if (seconds < 7200.0) {
        return fmt::format("about {:.0f} min", seconds / 60.0);
    }
    if (seconds < 172800.0) {
        return fmt::format("about {:.0f} h", seconds / 3600.0);
    }
    return fmt::format("about {:.0f} days", seconds / 86400.0);
}

}  // namespace plugin_warnings
