#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>

#include <unistd.h>

#include "bench/DesignFloorCheck.h"
#include "bench/PeerCheck.h"
#include "bench/RatioTable.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    if (!bench::PeerAgrees(std::cerr) || !bench::DesignFloorAgrees(std::cerr)) {
        return 1;
    }
    // A reporter of one's own takes no colour flag: colour only on a terminal.
    bench::RatioTable table(isatty(fileno(stdout)) ? bench::RatioTable::OO_ColorTabular : bench::RatioTable::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&table);
    benchmark::Shutdown();
    return 0;
}
