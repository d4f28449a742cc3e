/*
 * Runs the same bars through two calculations of K, D and J and finds the first place where they
 * disagree. One result is read back from a session's plots, the other is written by the kernel
 * straight into the vectors. Both have one slot per bar in each line, so the comparison can use
 * the same index for both.
 */
#include "test_support/EnginesCompared.h"

#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <utility>

#include "batch/BatchKdj.h"
#include "test_support/SameBits.h"

namespace test_support {

KdjHistory PluginHistory(const std::function<void(CQZBaseData*)>& execute, std::vector<stand_in::PriceBar> bars,
                         double n, double m1, double m2) {
    // Taken before the bars are moved into the session.
    const std::size_t count = bars.size();
    stand_in::HostSession session(std::move(bars));
    session.SetParams({n, m1, m2});
    session.Record().CurrentBar = 0;
    execute(&session.Record());
    KdjHistory history{std::vector<double>(count), std::vector<double>(count), std::vector<double>(count)};
    constexpr double None = std::numeric_limits<double>::quiet_NaN();
    for (std::size_t bar = 0; bar < count; ++bar) {
        const auto slot = static_cast<std::int32_t>(bar);
        // An unpublished value becomes NaN, so it matches a NaN from the kernel and differs from
        // any number.
        history.K[bar] = session.Plot(slot, "K").value_or(None);
        history.D[bar] = session.Plot(slot, "D").value_or(None);
        history.J[bar] = session.Plot(slot, "J").value_or(None);
    }
    return history;
}

KdjHistory BatchHistory(const std::vector<stand_in::PriceBar>& bars, double n, double m1, double m2) {
    const std::size_t count = bars.size();
    std::vector<double> high(count), low(count), close(count);
    // Both scratch lines need the same number of slots, so the second takes its size from the
    // first.
    std::vector<double> range(batch::ScratchSlots(count, m1)), distance(range.size());
    for (std::size_t bar = 0; bar < count; ++bar) {
        high[bar] = bars[bar].High;
        low[bar] = bars[bar].Low;
        close[bar] = bars[bar].Close;
    }
    KdjHistory history{std::vector<double>(count), std::vector<double>(count), std::vector<double>(count)};
    batch::CalculateKdj({high.data(), low.data(), close.data(), count}, {n, m1, m2},
                        {range.data(), distance.data(), range.size()},
                        {history.K.data(), history.D.data(), history.J.data()});
    return history;
}

std::optional<std::string> FirstDifference(const KdjHistory& plugin, const KdjHistory& batch) {
    const struct {
        const char* name;
        const std::vector<double>& plugin;
        const std::vector<double>& batch;
    } lines[] = {{"K", plugin.K, batch.K}, {"D", plugin.D, batch.D}, {"J", plugin.J, batch.J}};
    // Going bar by bar, then line by line, reports the earliest bar, with K before D before J. The
    // other lines must be at least as long as the plug-in's K.
    for (std::size_t bar = 0; bar < plugin.K.size(); ++bar) {
        for (const auto& line : lines) {
            if (!SameBits(line.batch[bar], line.plugin[bar])) {
                const auto ours = std::bit_cast<std::uint64_t>(line.batch[bar]);
                const auto theirs = std::bit_cast<std::uint64_t>(line.plugin[bar]);
                char text[96];
                // The bits are shown in hexadecimal because neighbouring doubles can look alike in
                // decimal: 1.0 is 3ff0000000000000 and the next one up ends in 1.
                std::snprintf(text, sizeof text, "bar %zu: %s %016" PRIx64 " against the plug-in's %016" PRIx64, bar,
                              line.name, ours, theirs);
                return text;
            }
        }
    }
    return std::nullopt;
}

}  // namespace test_support
