/*
 * Replays a price file as if its bars arrived live, calling the plug-in after every change of the
 * forming bar. With a From above 0, the bars up to it are first calculated in one Execute as
 * history. Each later bar is appended in its first state and then overwritten state by state, with
 * each Execute timed. The states come from given ticks or from a walk made up from the row, and
 * end at the row's own high, low and close.
 */
#include "kdj/calculation/LiveReplay.h"

#include <algorithm>
#include <chrono>
#include <cmath>


namespace kdj_cli {

std::array<stand_in::PriceBar, TicksPerBar> TickStates(const price_reader::PriceRow& row) {
    // Without an open (a file of high, low and close only) a bar arrives at
    // the extreme farther from its close, as at the open of a long body.
    const bool opened = !std::isnan(row.Open);
    // With high 12, low 8, close 11 and no open, the close is 3 above the low and 1 below the
    // high, so the walk starts at 8 and goes to 12 next. With an open of 9 the bar rises, and
    // again the low comes first.
    const bool fallsFirst = opened ? row.Close >= row.Open : row.Close - row.Low >= row.High - row.Close;
    const double first = fallsFirst ? row.Low : row.High;
    const double second = fallsFirst ? row.High : row.Low;
    const double open = opened ? row.Open : first;
    std::array<stand_in::PriceBar, TicksPerBar> states{};
    stand_in::PriceBar bar{open, open, open};
    states[0] = bar;
    // High and low only widen. From an open of 9, a low of 8 gives high 9, low 8, close 8; a high
    // of 12 then gives 12, 8, 12. The last state is left to the line after the loop.
    for (std::size_t tick = 1; tick + 1 < TicksPerBar; ++tick) {
        const double price = tick == 1 ? first : second;
        bar = stand_in::PriceBar{std::max(bar.High, price), std::min(bar.Low, price), price};
        states[tick] = bar;
    }
    states[TicksPerBar - 1] = stand_in::PriceBar{row.High, row.Low, row.Close};
    return states;
}

std::vector<stand_in::PriceBar> TickFileStates(const price_reader::PriceRow& row, const std::vector<double>& ticks) {
    std::vector<stand_in::PriceBar> states;
    states.reserve(ticks.size() + 1);
    for (const double price : ticks) {
        states.push_back(states.empty() ? stand_in::PriceBar{price, price, price}
                                        : stand_in::PriceBar{std::max(states.back().High, price),
                                                             std::min(states.back().Low, price), price});
    }
    const stand_in::PriceBar whole{row.High, row.Low, row.Close};
    // Ticks 10, 12, 9 end at high 12, low 9, close 9; if the row says the same, nothing is added,
    // and otherwise the row follows as one more state. Without ticks the row is the only state, so
    // the result is never empty and ReplayLive can read states[0].
    if (states.empty() || states.back().High != whole.High || states.back().Low != whole.Low ||
        states.back().Close != whole.Close) {
        states.push_back(whole);
    }
    return states;
}

namespace {

// Times one Execute on the record as it stands.
std::int64_t TimedExecute(const stand_in::PluginLibrary& plugin, stand_in::HostSession& session, std::int32_t bar) {
    // The bar is set before the clock starts, so the time covers Execute alone.
    session.Record().CurrentBar = bar;
    const auto start = std::chrono::steady_clock::now();
    plugin.Execute(&session.Record());
    const auto stop = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(stop - start).count();
}

}  // namespace

LiveReport ReplayLive(const stand_in::PluginLibrary& plugin, const price_reader::PriceFile& prices,
                      const RunSettings& settings, const std::vector<std::vector<double>>* ticksByBar,
                      const std::function<void(const stand_in::HostSession&, std::size_t bar)>& closed,
                      const BarsDone& done) {
    CheckBarCount(prices);
    const auto bars = static_cast<std::int32_t>(prices.Rows.size());
    LiveReport report;
    report.Session = std::make_unique<stand_in::HostSession>();
    stand_in::HostSession& session = *report.Session;
    // From = 4 makes bars 0 to 4 history and bar 5 the first live one. From = 0 makes no history,
    // so bar 0 is itself replayed tick by tick.
    const std::int32_t history = settings.From > 0 ? settings.From + 1 : 0;
    LoadSession(session, {prices.Rows.begin(), prices.Rows.begin() + history}, settings);

    // The room fits the made-up walk. A tick file may bring more states per bar, and the vector
    // then grows.
    report.UpdateNanoseconds.reserve(static_cast<std::size_t>(bars - history) * TicksPerBar);
    if (history > 0) {
        session.Record().CurrentBar = settings.From;
        plugin.Execute(&session.Record());
        for (std::int32_t bar = 0; bar < history; ++bar) {
            // Called only after the one Execute over the history, so each of these calls sees the
            // session in the same finished state. Unlike done, closed is not tested and must hold
            // a function.
            closed(session, static_cast<std::size_t>(bar));
        }
    }
    for (std::int32_t bar = history; bar < bars; ++bar) {
        const auto slot = static_cast<std::size_t>(bar);
        std::vector<stand_in::PriceBar> states;
        if (ticksByBar != nullptr) {
            states = TickFileStates(prices.Rows[slot], (*ticksByBar)[slot]);
        } else {
            const std::array<stand_in::PriceBar, TicksPerBar> walk = TickStates(prices.Rows[slot]);
            states.assign(walk.begin(), walk.end());
        }
        // Only the first state appends a bar. The later ones replace that same slot, so the
        // session's bar count grows by one per row.
        session.AppendBar(Scaled(states[0], settings.Scale));
        report.UpdateNanoseconds.push_back(TimedExecute(plugin, session, bar));
        for (std::size_t tick = 1; tick < states.size(); ++tick) {
            session.SetBar(slot, Scaled(states[tick], settings.Scale));
            report.UpdateNanoseconds.push_back(TimedExecute(plugin, session, bar));
        }
        // By now the plug-in has run on the row's final prices, so the session's outputs for this
        // bar are those of the closed bar.
        closed(session, slot);
        if (done) {
            done(slot + 1);
        }
    }
    return report;
}

// Takes the nearest rank, without interpolating: of 10 samples, a share of 0.5 gives rank 5, the
// fifth smallest, and 0.95 gives 9.5, rounded up to 10, the largest. No samples give 0.
std::int64_t Percentile(std::vector<std::int64_t> samples, double share) {
    if (samples.empty()) {
        return 0;
    }
    const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(samples.size())));
    // A share of 0 gives rank 0, and subtracting 1 from that would wrap around; the clamp raises
    // it to 1, the smallest sample.
    const std::size_t index = std::clamp<std::size_t>(rank, 1, samples.size()) - 1;
    // Puts only the wanted element in its sorted place, which is cheaper than a full sort. The
    // samples came by value, so the caller's order is kept.
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(index), samples.end());
    return samples[index];
}

}  // namespace kdj_cli
