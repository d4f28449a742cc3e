// A fixed workload to count instructions under callgrind, without the timing
// loop of Google Benchmark:
//   kdj_instructions history MODULE BARS        Execute of the module from bar 0
//                                               over the walk's first BARS bars
//   kdj_instructions tick MODULE BARS TICKS     the same, then the last bar
//                                               calculated again TICKS times
//   kdj_instructions rescan BARS                the rescanning peer over the
//                                               same bars, once
// MODULE names a module beside the program: KDJ, KDJFloor, KDJDesignFloor, ...
// Collected only inside Execute (or RescanKdj), a history's count is the first
// run's, a tick's the second run's less the first's, and the peer's last bar
// the difference of BARS and BARS - 1 bars. Prints the last bar's J, so that
// the work is kept and can be seen to be the same.

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "bench/PeerKdj.h"
#include "bench/PriceData.h"
#include "host_application/HostSession.h"
#include "host_application/PluginLibrary.h"
#include "test_support/ModuleBesideProgram.h"
#include "test_support/Plugin.h"

namespace {

int Usage() {
    std::cerr << "usage: kdj_instructions history MODULE BARS | tick MODULE BARS TICKS | rescan BARS\n";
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

int RunModule(const std::string& module, std::size_t bars, std::size_t ticks) {
    const PluginLibrary library(ModuleBesideProgram(module));
    HostSession session(RandomWalk(bars));
    RunFrom(library, session, 0);
    const auto last = static_cast<std::int32_t>(bars - 1);
    for (std::size_t tick = 0; tick < ticks; ++tick) {
        RunFrom(library, session, last);
    }
    std::cout << session.Plot(last, "J").value_or(0.0) << "\n";
    return 0;
}

int RunRescan(std::size_t bars) {
    const PriceArrays arrays = SplitPrices(RandomWalk(bars));
    PeerScratch scratch(bars, DefaultLengths.N);
    std::vector<double> k(bars), d(bars), j(bars);
    RescanKdj(PricesFrom(arrays, 0, bars), DefaultLengths, scratch, {k.data(), d.data(), j.data()});
    std::cout << j.back() << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "history") {
        const auto bars = Count(argv[3]);
        return bars ? RunModule(args[1], *bars, 0) : Usage();
    }
    if (args.size() == 4 && args[0] == "tick") {
        const auto bars = Count(argv[3]);
        const auto ticks = Count(argv[4]);
        return bars && ticks ? RunModule(args[1], *bars, *ticks) : Usage();
    }
    if (args.size() == 2 && args[0] == "rescan") {
        const auto bars = Count(argv[2]);
        return bars ? RunRescan(*bars) : Usage();
    }
    return Usage();
}
