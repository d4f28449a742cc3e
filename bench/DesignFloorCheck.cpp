/*
 * Holds the design floor against the plug-in by driving two sessions through the same steps and
 * comparing what each leaves behind. For each set of lengths, AgreesWith keeps one pair of
 * sessions through three steps, so a later step builds on the state the earlier ones left. After
 * each step Same compares calls, fields, series and plots, and stops at the first difference. The
 * message then grows outwards: the detail first, then the step, then the lengths.
 */
#include "bench/DesignFloorCheck.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/PriceData.h"
#include "test_support/SameBits.h"

namespace bench {

namespace {

// The benchmark's bars must number more than this, because the bar at this index is the one
// appended in the last step.
constexpr std::size_t CheckedBars = 10'000;

bool SameCalls(const stand_in::HostSession& plugin, const stand_in::HostSession& floor, std::ostream& out) {
    const std::vector<stand_in::HostCall>& expected = plugin.Log();
    const std::vector<stand_in::HostCall>& actual = floor.Log();
    // Running to the longer log's length makes a missing or extra call a difference too: with 7
    // calls against 6, index 6 is reported, and the size tests come first so neither log is read
    // past its end.
    for (std::size_t i = 0; i < std::max(expected.size(), actual.size()); ++i) {
        if (i >= expected.size() || i >= actual.size() || expected[i].Kind != actual[i].Kind ||
            expected[i].BarSeen != actual[i].BarSeen || expected[i].StatusSeen != actual[i].StatusSeen ||
            expected[i].Name != actual[i].Name || !test_support::SameBits(expected[i].Value, actual[i].Value)) {
            out << "host call " << i << " differs\n";
            return false;
        }
    }
    return true;
}

bool SameFields(const CQZBaseData& plugin, const CQZBaseData& floor, std::ostream& out) {
    if (plugin.CallStatus != floor.CallStatus || plugin.CurrentBar != floor.CurrentBar ||
        plugin.BarCount != floor.BarCount || plugin.CallGate != floor.CallGate ||
        plugin.LookbackFlag != floor.LookbackFlag || plugin.LookbackDepth != floor.LookbackDepth) {
        out << "the record's fields differ (LookbackDepth " << floor.LookbackDepth << " against the plug-in's "
            << plugin.LookbackDepth << ")\n";
        return false;
    }
    return true;
}

// Compares from the outside in: the sizes first, then the index, then each column. The equal sizes
// are what let the loops below walk both sides in step while testing only the plug-in's end.
bool SameSeries(const CQZBaseData& plugin, const CQZBaseData& floor, std::ostream& out) {
    if (plugin.SeriesIndex.size() != floor.SeriesIndex.size() || plugin.SeriesTable.size() != floor.SeriesTable.size()) {
        out << "the index or the table holds another number of series\n";
        return false;
    }
    for (auto p = plugin.SeriesIndex.begin(), f = floor.SeriesIndex.begin(); p != plugin.SeriesIndex.end(); ++p, ++f) {
        if (p->first != f->first || p->second != f->second) {
            out << "the index differs at key " << p->first << "\n";
            return false;
        }
    }
    for (std::size_t position = 0; position < plugin.SeriesTable.size(); ++position) {
        const SeriesColumn& expected = plugin.SeriesTable[position];
        const SeriesColumn& actual = floor.SeriesTable[position];
        // Capacity counts as well as size: a floor that reserved differently would reallocate at
        // other bars, and its timing would no longer stand for the same work.
        if (expected.size() != actual.size() || expected.capacity() != actual.capacity()) {
            out << "series " << position << " holds another number of slots or another room\n";
            return false;
        }
        for (std::size_t bar = 0; bar < expected.size(); ++bar) {
            // Comparing bits rather than using == lets a NaN match an identical NaN and tells 0.0
            // from -0.0.
            if (!test_support::SameBits(expected[bar], actual[bar])) {
                out << "series " << position << " differs at bar " << bar << ": " << actual[bar]
                    << " against the plug-in's " << expected[bar] << "\n";
                return false;
            }
        }
    }
    return true;
}

bool SamePlots(const stand_in::HostSession& plugin, const stand_in::HostSession& floor, std::ostream& out) {
    for (std::size_t bar = 0; bar < plugin.Bars().size(); ++bar) {
        for (const char* name : {"K", "D", "J", "Ref1", "Ref2"}) {
            const auto index = static_cast<std::int32_t>(bar);
            const std::optional<double> expected = plugin.Plot(index, name);
            const std::optional<double> actual = floor.Plot(index, name);
            // A plot that neither side published at this bar counts as agreement; one published by
            // a single side does not. The values are read only once both are known to exist.
            if (expected.has_value() != actual.has_value() ||
                (expected.has_value() && !test_support::SameBits(*expected, *actual))) {
                out << "the plot " << name << " differs at bar " << bar << "\n";
                return false;
            }
        }
    }
    return true;
}

// The && chain leaves the later comparisons unrun after a failure, so only one detail line comes
// before the summary.
bool Same(const stand_in::HostSession& plugin, const stand_in::HostSession& floor, const char* after, std::ostream& out) {
    if (SameCalls(plugin, floor, out) && SameFields(plugin.Record(), floor.Record(), out) &&
        SameSeries(plugin.Record(), floor.Record(), out) && SamePlots(plugin, floor, out)) {
        return true;
    }
    out << "the design floor leaves another record than the plug-in after " << after << "\n";
    return false;
}

std::string Text(const std::vector<double>& params) {
    std::ostringstream text;
    for (std::size_t i = 0; i < params.size(); ++i) {
        text << (i > 0 ? "," : "") << params[i];
    }
    return text.str();
}

// A history run, its last bar calculated again, and a bar appended.
bool AgreesWith(const std::vector<double>& params, std::ostream& out) {
    stand_in::HostSession plugin(FirstBars(CheckedBars));
    stand_in::HostSession floor(FirstBars(CheckedBars));
    plugin.SetParams(params);
    floor.SetParams(params);
    // Runs one step on both sessions, each with its own library. Clearing the logs first means
    // SameCalls sees only this step's calls, so a call index in a message counts from the start of
    // the step.
    const auto both = [&](auto step) {
        for (stand_in::HostSession* session : {&plugin, &floor}) {
            session->ClearLog();
            session->SetLogging(true);
        }
        step(KdjPlugin(), plugin);
        step(DesignFloorPlugin(), floor);
    };
    const auto last = static_cast<std::int32_t>(CheckedBars - 1);
    both([](const stand_in::PluginLibrary& library, stand_in::HostSession& session) { test_support::RunFrom(library, session, 0); });
    if (!Same(plugin, floor, "a history run", out)) {
        return false;
    }
    // Starts at the last bar on sessions that already hold its values, which exercises overwriting
    // existing slots instead of adding new ones.
    both([&](const stand_in::PluginLibrary& library, stand_in::HostSession& session) { test_support::RunFrom(library, session, last); });
    if (!Same(plugin, floor, "the last bar calculated again", out)) {
        return false;
    }
    const stand_in::PriceBar next = BenchBars()[CheckedBars];
    // Appending makes the new bar's index last + 1, that is 10,000, and the run starts there, so
    // the series have to grow by one slot beyond the history.
    both([&](const stand_in::PluginLibrary& library, stand_in::HostSession& session) {
        session.AppendBar(next);
        test_support::RunFrom(library, session, last + 1);
    });
    return Same(plugin, floor, "a bar appended", out);
}

}  // namespace

bool DesignFloorAgrees(std::ostream& out) {
    // The lengths the floor is measured at: the defaults (no parameter
    // records), the long windows, and the scan's N = 5000 and N = 1.
    const std::vector<std::vector<double>> cases{{}, {200, 50, 50}, {5000, 3, 3}, {1, 3, 3}};
    // Stops at the first set that disagrees; the success line below is written only when all have
    // passed, and its text repeats the lengths by hand, so it must change along with `cases`.
    for (const std::vector<double>& params : cases) {
        if (!AgreesWith(params, out)) {
            out << "(lengths " << (params.empty() ? "the defaults" : Text(params)) << ")\n";
            return false;
        }
    }
    out << "design floor: the plug-in's host calls, record and plots at the defaults, 200,50,50, 5000,3,3 and "
           "1,3,3\n";
    return true;
}

}  // namespace bench
