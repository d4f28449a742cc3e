#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "stand_in_host/HostSession.h"
#include "stand_in_host/PluginLibrary.h"
#include "tools/kdj/input/PriceFile.h"

// The plug-in's outputs, in the order it publishes them.
constexpr std::array<std::string_view, 5> OutputNames{"K", "D", "J", "Ref1", "Ref2"};

// What the plug-in published for one bar; empty where it published nothing.
using BarOutputs = std::array<std::optional<double>, OutputNames.size()>;

struct RunSettings {
    std::vector<double> Params;  // none, or N, M1 and M2
    std::int32_t From = 0;       // the first bar of the first calculation
};

// A session holding the file's bars, with the settings' parameter records.
void LoadSession(HostSession& session, const std::vector<PriceRow>& rows, const RunSettings& settings);

BarOutputs OutputsAt(const HostSession& session, std::int32_t bar);

// One Execute over the whole file, from the settings' first bar: the way a host
// calculates an indicator put onto a chart. One entry per bar of the file.
std::vector<BarOutputs> RunIndicator(const PluginLibrary& plugin, const PriceFile& prices, const RunSettings& settings);

// The largest number of bars a host record can hold.
void CheckBarCount(const PriceFile& prices);
