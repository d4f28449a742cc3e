#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "stand_in_host/application/HostSession.h"
#include "stand_in_host/application/PluginLibrary.h"
#include "price_reader/PriceFile.h"

namespace kdj_cli {

// The plug-in's outputs, in the order it publishes them.
constexpr std::array<std::string_view, 5> OutputNames{"K", "D", "J", "Ref1", "Ref2"};

// What the plug-in published for one bar; empty where it published nothing.
using BarOutputs = std::array<std::optional<double>, OutputNames.size()>;

// The outputs of each bar of a calculation, by bar number.
using OutputsOf = std::function<BarOutputs(std::size_t bar)>;

struct RunSettings {
    std::vector<double> Params;  // none, or N, M1 and M2
    std::int32_t From = 0;       // the first bar of the first calculation
    double Scale = 1.0;          // every price is multiplied by it before the plug-in sees it
};

// A bar as the plug-in sees it: the row's high, low and close, scaled.
stand_in::PriceBar SessionBar(const price_reader::PriceRow& row, double scale);
stand_in::PriceBar Scaled(stand_in::PriceBar bar, double scale);

// The file's bars as the plug-in sees them.
std::vector<stand_in::PriceBar> SessionBars(const std::vector<price_reader::PriceRow>& rows, double scale);

// A session holding the file's bars, with the settings' parameter records.
void LoadSession(stand_in::HostSession& session, const std::vector<price_reader::PriceRow>& rows,
                 const RunSettings& settings);

BarOutputs OutputsAt(const stand_in::HostSession& session, std::int32_t bar);

// The outputs as the session keeps them; it must outlive what this gives, and
// publish nothing more meanwhile.
OutputsOf PublishedBy(const stand_in::HostSession& session);

// Hears how many bars of a calculation are done, as it goes.
using BarsDone = std::function<void(std::size_t bars)>;

// One Execute over the whole file, from the settings' first bar: the way a host
// calculates an indicator put onto a chart. The session keeps what was
// published, one entry per bar of the file; `done` hears of each bar.
std::unique_ptr<stand_in::HostSession> RunIndicator(const stand_in::PluginLibrary& plugin,
                                                    const price_reader::PriceFile& prices, const RunSettings& settings,
                                                    const BarsDone& done = {});

// The largest number of bars a host record can hold.
void CheckBarCount(const price_reader::PriceFile& prices);

}  // namespace kdj_cli
