#include "tools/kdj/calculation/RunWarnings.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>

#include "series/Numeric.h"
#include "tools/kdj/calculation/RunCost.h"
#include "tools/kdj/output/OutputTable.h"

namespace kdj_cli {

namespace {

// The median bar range below which the tolerance of 1e-7 is more than a
// hundredth of a typical range.
constexpr double SmallRange = 100.0 * kdj::NumericEpsilon;

constexpr std::array<const char*, 3> LengthNames{"N", "M1", "M2"};

bool IsWholeFromOne(double length) { return length >= 1.0 && std::floor(length) == length; }

std::string LengthWarning(const char* name, double length) {
    const std::int32_t count = kdj::RoundCount(length);
    const std::string value = price_reader::ShortestText(length);
    const std::string what = fmt::format("warning: {} {} is not a whole number of at least 1: the plug-in ", name, value);
    if (std::string_view(name) == "N") {
        return what + "then never lets a bar leave the highest high and the lowest low, which span every bar so far";
    }
    if (std::string_view(name) == "M1") {
        if (count >= 1) {
            return what + fmt::format("sums K's terms over {} bars, as with M1 {}", count, count);
        }
        if (count < 0) {
            return what + "reads its sums from bars that do not exist: K is not a number after the first bar";
        }
        return what + (length > 0.0 ? "never lets a bar leave its sums: K keeps the first bar's value"
                                    : "keeps its sums at 0: K is 0 on every bar");
    }
    const std::string window = count >= 1 ? fmt::format("sums K over {} bars, then ", count) : std::string();
    return what + fmt::format("{}divides by M2 as it stands, so D is not an average of K (J with it)", window);
}

std::string LongerThanHistory(const price_reader::PriceFile& prices, const std::array<double, 3>& lengths) {
    const auto bars = static_cast<double>(prices.Rows.size());
    std::vector<std::string> longer;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        if (lengths[i] > bars) {
            longer.push_back(fmt::format("{} {}", LengthNames[i], price_reader::ShortestText(lengths[i])));
        }
    }
    if (longer.empty()) {
        return {};
    }
    std::string list = longer.front();
    for (std::size_t i = 1; i < longer.size(); ++i) {
        list += (i + 1 == longer.size() ? " and " : ", ") + longer[i];
    }
    return fmt::format(
        "warning: {} {} longer than the file's {} bars: every bar then sums and scans all bars so far, {} in all",
        list, longer.size() == 1 ? "is" : "are", prices.Rows.size(),
        RoughDuration(EstimatedSeconds(prices.Rows.size(), lengths)));
}

// A power of ten that lifts the median range clear of the tolerance: to 0.01
// or more.
double ScaleFor(double range) { return std::pow(10.0, std::ceil(std::log10(0.01 / range))); }

std::string SmallPrices(const price_reader::PriceFile& prices, double scale) {
    std::vector<double> ranges;
    for (const price_reader::PriceRow& row : prices.Rows) {
        const double range = (row.High - row.Low) * scale;
        if (range > 0.0) {
            ranges.push_back(range);
        }
    }
    if (ranges.empty()) {
        return {};
    }
    const auto middle = ranges.begin() + static_cast<std::ptrdiff_t>(ranges.size() / 2);
    std::nth_element(ranges.begin(), middle, ranges.end());
    if (*middle >= SmallRange) {
        return {};
    }
    return fmt::format(
        "warning: {}: prices this small (a bar's range is typically {:.2g}) come close to the plug-in's absolute "
        "tolerance of 1e-7, which then decides its comparisons; --scale {:g} multiplies every price by {:g} before "
        "the plug-in sees it, and K, D and J do not depend on the price scale",
        prices.Name, *middle, ScaleFor(*middle) * scale, ScaleFor(*middle) * scale);
}

}  // namespace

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

std::vector<std::string> RunWarnings(const price_reader::PriceFile& prices, const RunSettings& settings) {
    std::vector<std::string> warnings;
    const std::array<double, 3> lengths = LengthsOf(settings);
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        if (!IsWholeFromOne(lengths[i])) {
            warnings.push_back(LengthWarning(LengthNames[i], lengths[i]));
        }
    }
    // The defaults on a short file are the plug-in's own choice, not the user's.
    std::string longer = settings.Params.empty() ? std::string() : LongerThanHistory(prices, lengths);
    if (!longer.empty()) {
        warnings.push_back(std::move(longer));
    }
    if (settings.From > 0) {
        warnings.push_back(fmt::format(
            "warning: --from {0}: the plug-in's windows start at bar {0} and never receive the bars before it, so "
            "its sums stay short and K can leave 0..100 for good",
            settings.From));
    }
    if (std::string small = SmallPrices(prices, settings.Scale); !small.empty()) {
        warnings.push_back(std::move(small));
    }
    return warnings;
}

}  // namespace kdj_cli
