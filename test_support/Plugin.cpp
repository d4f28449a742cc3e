/*
 * Drives the plug-in for tests: a session's record is given bars and parameters, Execute runs on
 * that record, and results are read back from the session's plots or the record's series table.
 * Parameters go in before the run, which starts at the bar written to CurrentBar.
 */
#include "test_support/Plugin.h"

#include <limits>
#include <utility>

#include "series/PathKey.h"
#include "test_support/ModuleBesideProgram.h"

namespace test_support {

using namespace kdj;

const stand_in::PluginLibrary& Plugin() {
    // Constructed on the first call; later calls return the same object.
    static const stand_in::PluginLibrary plugin(ModuleBesideProgram("KDJ"));
    return plugin;
}

void RunFrom(const stand_in::PluginLibrary& library, stand_in::HostSession& session, std::int32_t from) {
    session.Record().CurrentBar = from;
    library.Execute(&session.Record());
}

void RunFrom(stand_in::HostSession& session, std::int32_t from) { RunFrom(Plugin(), session, from); }

std::unique_ptr<stand_in::HostSession> Calculated(std::vector<stand_in::PriceBar> bars, const std::vector<double>& params) {
    auto session = std::make_unique<stand_in::HostSession>(std::move(bars));
    session->SetParams(params);
    RunFrom(*session, 0);
    return session;
}

const std::vector<stand_in::PriceBar> SixBars{{12, 8, 11}, {13, 9, 10}, {11, 10, 10.5}, {14, 9.5, 13}, {12.5, 10.5, 11}, {13.5, 11, 13}};

BarPlots PlotsAt(const stand_in::HostSession& session, std::int32_t bar) {
    const auto value = [&](const char* name) {
        return session.Plot(bar, name).value_or(std::numeric_limits<double>::quiet_NaN());
    };
    return BarPlots{value("K"), value("D"), value("J"), value("Ref1"), value("Ref2")};
}

double KeptAt(const stand_in::HostSession& session, const char* path, std::int32_t bar) {
    const CQZBaseData& record = session.Record();
    // The path's key gives the series' position in the table, and the series found there is
    // indexed by bar, bar 0 first.
    return record.SeriesTable.at(record.SeriesIndex.at(PathKey(0, path))).at(static_cast<std::size_t>(bar));
}

std::vector<stand_in::PriceBar> Repeated(stand_in::PriceBar prices, std::size_t count) { return std::vector<stand_in::PriceBar>(count, prices); }

}  // namespace test_support
