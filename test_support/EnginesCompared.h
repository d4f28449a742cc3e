#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/CQZBaseData.h"
#include "stand_in_host/application/HostSession.h"

namespace test_support {

// The plug-in through the host and the batch kernel over the same history,
// to be equal bit for bit. A NaN matches any NaN: which NaN an operation on
// two of them gives depends on the order in which the compiler puts its
// operands, which the language leaves open.

struct KdjHistory {
    std::vector<double> K;
    std::vector<double> D;
    std::vector<double> J;
};

// One Execute over all bars from bar 0 on a fresh record with parameter
// records N, M1 and M2; NaN where nothing was published.
KdjHistory PluginHistory(const std::function<void(CQZBaseData*)>& execute, std::vector<stand_in::PriceBar> bars,
                         double n, double m1, double m2);

// The batch kernel over the same bars.
KdjHistory BatchHistory(const std::vector<stand_in::PriceBar>& bars, double n, double m1, double m2);

// The first bar and line whose bits differ ("bar 5: K 0x... against 0x..."),
// or none; NaN against NaN does not differ.
std::optional<std::string> FirstDifference(const KdjHistory& plugin, const KdjHistory& batch);

}  // namespace test_support
