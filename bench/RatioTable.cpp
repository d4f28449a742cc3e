/*
 * Collects the counters of each finished run under its benchmark name and prints Markdown tables
 * from them once all runs are over. The tables wait until then because a row's baseline may run
 * after the row itself. A row finds its baselines by name: its family and arguments are turned
 * into the names of other benchmarks, which are then looked up among the collected figures. A
 * baseline that did not run, for instance because a filter left it out, shows as a dash.
 */
#include "bench/RatioTable.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace bench {

namespace {

std::string Family(const std::string& name) { return name.substr(0, name.find('/')); }

// The slash stays in front, so that the result can be appended to another family:
// "History/bars:1000" gives "/bars:1000", and with "Floor" that makes "Floor/bars:1000".
std::string Arguments(const std::string& name) {
    const std::size_t slash = name.find('/');
    return slash == std::string::npos ? std::string() : name.substr(slash);
}

// The figures a row is held against: floor, floor with lookups, batch peer,
// design floor, rescanning peer. The design floor has the default lengths only.
struct Baselines {
    std::string Floor;
    std::string FloorLookups;
    std::string Peer;
    std::string DesignFloor;
    std::string RescanPeer;
};

Baselines BaselinesOf(const std::string& name) {
    const std::string family = Family(name);
    const std::string arguments = Arguments(name);
    if (family == "History") {
        return {"Floor" + arguments, "FloorLookups" + arguments, "Batch" + arguments, "DesignFloor" + arguments,
                "Rescan" + arguments};
    }
    // Ticks are held against fixed rows whatever their own history length, so their ratios can be
    // compared down the column.
    if (family == "LiveRecalc" || family == "LiveAppend") {
        return {"FloorTick/bars:100000", "FloorLookupsTick/bars:100000", "BatchWindow",
                "DesignFloorTick/bars:100000", "RescanWindow"};
    }
    if (family == "Lengths") {
        return {"Floor/bars:10000", "FloorLookups/bars:10000", "BatchLengths" + arguments, "",
                "RescanLengths" + arguments};
    }
    return {};
}

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace

void RatioTable::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred) {
            continue;
        }
        const bool aggregate = run.run_type == Run::RT_Aggregate;
        if (aggregate && run.aggregate_name != "median") {
            continue;
        }
        // A row timed by the clock on the wall is named as the rest, so that
        // it stands as a baseline under the same name.
        benchmark::BenchmarkName shown = run.run_name;
        // The library would otherwise append a suffix such as "/real_time" to the name, and the
        // lookups by baseline name would miss the row.
        shown.time_type.clear();
        const std::string name = shown.str();
        const Figures figures{name, {run.family_index, run.per_family_instance_index}, run.counters};
        // The first repetition creates the entry and later ones leave it alone; only the median
        // replaces its counters. Repetitions at 7, 4 and 5 ns hold 7 until the median sets 5. If
        // only aggregates are reported, the median creates the entry itself.
        auto [entry, fresh] = figures_.try_emplace(name, figures);
        if (!fresh && aggregate) {
            entry->second.Counters = run.counters;
        }
    }
}

std::vector<std::string> RatioTable::Order() const {
    std::vector<const Figures*> runs;
    for (const auto& [name, figures] : figures_) {
        runs.push_back(&figures);
    }
    // The map iterates alphabetically, so the order is restored from the family index and then the
    // instance index. The pointers stay valid as the map is not changed meanwhile.
    std::sort(runs.begin(), runs.end(),
              [](const Figures* a, const Figures* b) { return a->Registered < b->Registered; });
    std::vector<std::string> names;
    for (const Figures* figures : runs) {
        names.push_back(figures->Name);
    }
    return names;
}

const RatioTable::Figures* RatioTable::Find(const std::string& name) const {
    const auto found = figures_.find(name);
    return found == figures_.end() ? nullptr : &found->second;
}

void RatioTable::PrintSpeed(std::ostream& out) const {
    // The counter holds seconds per bar, hence the factor 1e9. Zero stands for a missing row or
    // counter, which `ratio` turns into a dash instead of dividing by it.
    const auto nsPerBar = [](const Figures* figures) -> double {
        if (figures == nullptr) {
            return 0.0;
        }
        const auto counter = figures->Counters.find("per bar");
        return counter == figures->Counters.end() ? 0.0 : counter->second.value * 1e9;
    };
    const auto ratio = [&](double ns, const std::string& baseline) {
        const double base = nsPerBar(Find(baseline));
        return base > 0.0 ? Fixed(ns / base, 2) : std::string("–");
    };
    const auto allocations = [](const Figures& figures) {
        const auto counter = figures.Counters.find("allocs/bar");
        return counter == figures.Counters.end() ? std::string("–") : Fixed(counter->second.value, 4);
    };
    out << "\n| benchmark | ns/bar | bars/s | × floor | × floor + lookups | × batch peer | × design floor | × rescan peer "
           "| allocs/bar |\n"
        << "|---|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const std::string& name : Order()) {
        const Figures& figures = figures_.at(name);
        const double ns = nsPerBar(&figures);
        // Rows without a time per bar, such as the memory runs, are left out of this table.
        if (ns <= 0.0) {
            continue;
        }
        const Baselines baselines = BaselinesOf(name);
        // Bars per second are shown in millions: 12.5 ns a bar gives 80.00 M.
        out << "| " << name << " | " << Fixed(ns, 1) << " | " << Fixed(1e9 / ns / 1e6, 2) << " M | "
            << ratio(ns, baselines.Floor) << " | " << ratio(ns, baselines.FloorLookups) << " | "
            << ratio(ns, baselines.Peer) << " | " << ratio(ns, baselines.DesignFloor) << " | "
            << ratio(ns, baselines.RescanPeer) << " | " << allocations(figures) << " |\n";
    }
}

void RatioTable::PrintMemory(std::ostream& out) const {
    bool header = false;
    for (const std::string& name : Order()) {
        const benchmark::UserCounters& counters = figures_.at(name).Counters;
        const auto record = counters.find("record B/bar");
        if (record == counters.end()) {
            continue;
        }
        // The header waits for the first memory row, so a run without memory benchmarks prints no
        // empty table.
        if (!header) {
            out << "\n| benchmark | record B/bar | × 144 | heap B/bar (with the host's plots) |\n"
                << "|---|---:|---:|---:|\n";
            header = true;
        }
        // `at` throws if a counter is absent: a benchmark that sets "record B/bar" must set the
        // other two as well.
        out << "| " << name << " | " << Fixed(record->second.value, 1) << " | "
            << Fixed(counters.at("x needed").value, 3) << " | " << Fixed(counters.at("heap B/bar").value, 1)
            << " |\n";
    }
}

void RatioTable::Finalize() {
    std::ostream& out = GetOutputStream();
    PrintSpeed(out);
    PrintMemory(out);
    out.flush();
    ConsoleReporter::Finalize();
}

}  // namespace bench
