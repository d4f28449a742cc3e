/*
 * Gathers a run's warnings as finished lines: those on the lengths first, then the first bar's,
 * then the price scale's. The checks themselves sit in plugin_warnings; the code here feeds them
 * and adds the option names.
 */
#include "kdj/calculation/RunWarnings.h"

#include <fmt/format.h>

#include "plugin_warnings/PluginWarnings.h"
#include "price_reader/InputError.h"
#include "price_reader/text_forms/Printable.h"

namespace kdj_cli {

std::vector<std::string> RunWarnings(const price_reader::PriceFile& prices, const RunSettings& settings,
                                     const std::function<double(std::size_t bars)>& secondsFor) {
    std::vector<std::string> warnings;
    // Without parameters the plug-in's own lengths apply, which are whole; on
    // a short file they are its choice, not the user's.
    for (const std::string& warning : plugin_warnings::LengthsNotWhole(settings.Params)) {
        warnings.push_back("warning: " + warning);
    }
    if (auto longer =
            plugin_warnings::LongerThanHistory(settings.Params, prices.Rows.size(), "the file's", secondsFor)) {
        warnings.push_back("warning: " + *longer);
    }
    if (settings.From > 0) {
        warnings.push_back(
            fmt::format("warning: --from {}: {}", settings.From, plugin_warnings::FirstBarAboveZero(settings.From)));
    }
    std::vector<double> ranges;
    ranges.reserve(prices.Rows.size());
    for (const price_reader::PriceRow& row : prices.Rows) {
        // Ranges are taken after --scale, as the plug-in gets them, so a run already scaled up is
        // judged by its scaled prices.
        ranges.push_back((row.High - row.Low) * settings.Scale);
    }
    if (const auto small = plugin_warnings::SmallPricesOf(std::move(ranges))) {
        // The suggested factor applies on top of the scale already in the ranges, so the two
        // multiply: with --scale 10 and a further 100 needed, the line names --scale 1000.
        const double scale = small->Scale * settings.Scale;
        warnings.push_back(fmt::format("warning: {}: {}; --scale {:g} multiplies every price by {:g} before the "
                                       "plug-in sees it, and K, D and J do not depend on the price scale",
                                       price_reader::NameExcerpt(prices.Name), small->Text, scale, scale));
    }
    return warnings;
}

}  // namespace kdj_cli
