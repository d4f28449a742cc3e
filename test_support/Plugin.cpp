#include "test_support/Plugin.h"

#include <limits>
#include <utility>

#include "series/PathKey.h"
#include "test_support/FailingAllocator.h"
#include "test_support/ModuleBesideProgram.h"

using namespace kdj;

const PluginLibrary& Plugin() {
    static const PluginLibrary plugin(ModuleBesideProgram("KDJ"));
    [[maybe_unused]] static const bool shared = (ShareAllocatorWith("KDJ.dll"), true);
    return plugin;
}

void RunFrom(const PluginLibrary& library, HostSession& session, std::int32_t from) {
    session.Record().CurrentBar = from;
    library.Execute(&session.Record());
}

void RunFrom(HostSession& session, std::int32_t from) { RunFrom(Plugin(), session, from); }

std::unique_ptr<HostSession> Calculated(std::vector<PriceBar> bars, const std::vector<double>& params) {
    auto session = std::make_unique<HostSession>(std::move(bars));
    session->SetParams(params);
    RunFrom(*session, 0);
    return session;
}

const std::vector<PriceBar> SixBars{{12, 8, 11}, {13, 9, 10}, {11, 10, 10.5}, {14, 9.5, 13}, {12.5, 10.5, 11}, {13.5, 11, 13}};

BarPlots PlotsAt(const HostSession& session, std::int32_t bar) {
    const auto value = [&](const char* name) {
        return session.Plot(bar, name).value_or(std::numeric_limits<double>::quiet_NaN());
    };
    return BarPlots{value("K"), value("D"), value("J"), value("Ref1"), value("Ref2")};
}

double KeptAt(const HostSession& session, const char* path, std::int32_t bar) {
    const CQZBaseData& record = session.Record();
    return record.SeriesTable.at(record.SeriesIndex.at(PathKey(0, path))).at(static_cast<std::size_t>(bar));
}

std::vector<PriceBar> Repeated(PriceBar prices, std::size_t count) { return std::vector<PriceBar>(count, prices); }
