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
    if (!PeerAgrees(std::cerr) || !DesignFloorAgrees(std::cerr)) {
        return 1;
    }
    // A reporter of one's own takes no colour flag: colour only on a terminal.
    RatioTable table(isatty(fileno(stdout)) ? RatioTable::OO_ColorTabular : RatioTable::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&table);
    benchmark::Shutdown();
    return 0;
}
