// A fixed workload to count instructions under callgrind, without the timing
// loop of Google Benchmark:
//   kdj_instructions history MODULE BARS [N,M1,M2]     Execute of the module
//                                                      from bar 0 over the
//                                                      walk's first BARS bars
//   kdj_instructions tick MODULE BARS TICKS [N,M1,M2]  the same, then the last
//                                                      bar calculated again
//                                                      TICKS times
//   kdj_instructions append MODULE BARS [N,M1,M2]      a chart's live append:
//                                                      from an empty record,
//                                                      the walk's first BARS
//                                                      bars appended one at a
//                                                      time, one Execute each
//   kdj_instructions rescan BARS                       the rescanning peer
//                                                      over the same bars, once
// MODULE names a module beside the program: KDJ, KDJFloor, KDJDesignFloor, ...
// With lengths, the record holds three parameter records of those values;
// without, none, and the defaults apply.
// Collected only inside Execute (or RescanKdj), a history's count is the first
// run's, a tick's the second run's less the first's, an append's the run's
// over BARS (the series grow as the bars come, from one slot), and the peer's
// last bar
// the difference of BARS and BARS - 1 bars. Prints the last bar's J, so that
// the work is kept and can be seen to be the same.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "bench/PeerKdj.h"
#include "bench/PriceData.h"
#include "sample_prices/RandomWalk.h"
#include "stand_in_host/application/HostSession.h"
#include "stand_in_host/application/PluginLibrary.h"
#include "test_support/ModuleBesideProgram.h"
#include "test_support/Plugin.h"

namespace bench {

namespace {

int Usage() {
    std::cerr << "usage: kdj_instructions history MODULE BARS [N,M1,M2] | tick MODULE BARS TICKS [N,M1,M2] | "
                 "append MODULE BARS [N,M1,M2] | rescan BARS\n";
    return 2;
}

std::optional<std::size_t> Count(const char* text) {
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    if (end == text || *end != '\0' || value == 0) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(value);
}

// Three whole lengths written N,M1,M2.
std::optional<std::vector<double>> Lengths(const std::string& text) {
    std::vector<double> lengths;
    std::size_t from = 0;
    while (lengths.size() < 3 && from <= text.size()) {
        const std::size_t comma = std::min(text.find(',', from), text.size());
        const auto length = Count(text.substr(from, comma - from).c_str());
        if (!length) {
            return std::nullopt;
        }
        lengths.push_back(static_cast<double>(*length));
        from = comma + 1;
    }
    return lengths.size() == 3 && from == text.size() + 1 ? std::optional(lengths) : std::nullopt;
}

int RunModule(const std::string& module, std::size_t bars, std::size_t ticks, const std::vector<double>& lengths) {
    const stand_in::PluginLibrary library(test_support::ModuleBesideProgram(module));
    stand_in::HostSession session(sample_prices::RandomWalk(bars));
    session.SetParams(lengths);
    test_support::RunFrom(library, session, 0);
    const auto last = static_cast<std::int32_t>(bars - 1);
    for (std::size_t tick = 0; tick < ticks; ++tick) {
        test_support::RunFrom(library, session, last);
    }
    std::cout << session.Plot(last, "J").value_or(0.0) << "\n";
    return 0;
}

int RunAppends(const std::string& module, std::size_t bars, const std::vector<double>& lengths) {
    const stand_in::PluginLibrary library(test_support::ModuleBesideProgram(module));
    stand_in::HostSession session;
    session.SetParams(lengths);
    const std::vector<stand_in::PriceBar> walk = sample_prices::RandomWalk(bars);
    for (std::size_t bar = 0; bar < bars; ++bar) {
        session.AppendBar(walk[bar]);
        test_support::RunFrom(library, session, static_cast<std::int32_t>(bar));
    }
    std::cout << session.Plot(static_cast<std::int32_t>(bars - 1), "J").value_or(0.0) << "\n";
    return 0;
}

int RunRescan(std::size_t bars) {
    const PriceArrays arrays = SplitPrices(sample_prices::RandomWalk(bars));
    PeerScratch scratch(bars, DefaultLengths.N);
    std::vector<double> k(bars), d(bars), j(bars);
    RescanKdj(PricesFrom(arrays, 0, bars), DefaultLengths, scratch, {k.data(), d.data(), j.data()});
    std::cout << j.back() << "\n";
    return 0;
}

}  // namespace

}  // namespace bench

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const bool history = args.size() >= 3 && args[0] == "history";
    const bool append = args.size() >= 3 && args[0] == "append";
    const bool tick = args.size() >= 4 && args[0] == "tick";
    const std::size_t fixed = tick ? 4 : 3;
    if ((history || tick || append) && args.size() <= fixed + 1) {
        const auto bars = bench::Count(args[2].c_str());
        const auto ticks = tick ? bench::Count(args[3].c_str()) : std::optional<std::size_t>(0);
        const auto lengths = args.size() > fixed ? bench::Lengths(args[fixed]) : std::optional(std::vector<double>());
        if (!bars || !ticks || !lengths) {
            return bench::Usage();
        }
        return append ? bench::RunAppends(args[1], *bars, *lengths) : bench::RunModule(args[1], *bars, *ticks, *lengths);
    }
    if (args.size() == 2 && args[0] == "rescan") {
        const auto bars = bench::Count(argv[2]);
        return bars ? bench::RunRescan(*bars) : bench::Usage();
    }
    return bench::Usage();
}
