#pragma once

#include <cstdint>
#include <vector>

#include "functions/WindowLength.h"
#include "host/CSystemFuncs.h"
#include "series/BindSeries.h"
#include "series/PathKey.h"
#include "stand_in_host/application/HostSession.h"
#include "test_support/SameDouble.h"

// One call site of a series function, calculated bar by bar the way a formula
// calls it: the argument bound as a temporary of its own first, then the
// function under the site's key.
class CallSite {
public:
    using Function = double (*)(CSystemFuncs&, std::uint64_t, kdj::SeriesRef, kdj::WindowLength);

    explicit CallSite(Function function) : function_(function) {}

    double At(std::int32_t bar, double value, double length) {
        record().CurrentBar = bar;
        const kdj::SeriesRef argument = kdj::BindTemporary(context_, kdj::PathKey(0, "/argument"), value);
        return function_(context_, SiteKey, argument, length);
    }

    // Results of consecutive bars from `first`, one length for all.
    std::vector<double> Run(const std::vector<double>& values, double length, std::int32_t first = 0) {
        std::vector<double> results;
        for (std::size_t i = 0; i < values.size(); ++i) {
            results.push_back(At(first + static_cast<std::int32_t>(i), values[i], length));
        }
        return results;
    }

    // The slot of `bar` in the series kept under the site's key + path.
    double Kept(const char* path, std::int32_t bar) const {
        const auto position = record().SeriesIndex.at(kdj::PathKey(SiteKey, path));
        return record().SeriesTable.at(position).at(static_cast<std::size_t>(bar));
    }

    CQZBaseData& record() { return session_.Record(); }
    const CQZBaseData& record() const { return session_.Record(); }

    static constexpr std::uint64_t SiteKey = kdj::PathKey(0, "/site");

private:
    Function function_;
    stand_in::HostSession session_;
    CSystemFuncs context_{&session_.Record()};
};

