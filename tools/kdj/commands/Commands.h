#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kdj/calculation/IndicatorRun.h"
#include "price_reader/Layout.h"

namespace kdj_cli {

// What `run` and `live` were asked for.
struct CalculationRequest {
    std::string Plugin;  // the plug-in library to load
    std::string Prices;  // the price file
    price_reader::ReadOptions Reading;
    RunSettings Settings;
    std::string Out = "-";  // the table's file, "-" for standard output
    std::optional<int> Digits;  // decimals of the table; shortest round-trip text when empty
    std::string Chart;      // the chart's file; none when empty
    std::int32_t Last = 0;  // bars shown on the chart; all when 0
    std::string Ticks;      // live: the tick file; none when empty
    bool Follow = false;    // live: watch the price file for rows as another program writes them
};

struct SampleRequest {
    std::int32_t Bars = 500;
    std::uint64_t Seed = 1;
    std::string Start = "2023-01-02";
    std::string Interval = "1d";  // 1m, 5m, 1h or 1d
    std::string Out = "-";
};

// Each returns the program's exit status.
int RunCommand(const CalculationRequest& request);
int LiveCommand(const CalculationRequest& request);
int FollowCommand(const CalculationRequest& request);
int SampleCommand(const SampleRequest& request);

}  // namespace kdj_cli
