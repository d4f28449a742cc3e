#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// The console report, followed by the results table: each figure in ns per
// bar beside its ratios to the host-call floor, to the floor with the index
// lookups, to the monotone batch peer, to the design floor and to the
// rescanning peer, all measured in this run; then the memory figures. Where a run was repeated, the median counts.
class RatioTable : public benchmark::ConsoleReporter {
public:
    using ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    struct Figures {
        std::string Name;
        std::pair<std::int64_t, std::int64_t> Registered;  // family, then instance
        benchmark::UserCounters Counters;
    };

    const Figures* Find(const std::string& name) const;
    void PrintSpeed(std::ostream& out) const;
    void PrintMemory(std::ostream& out) const;

    // Names in the order of registration, however the runs were interleaved.
    std::vector<std::string> Order() const;

    std::map<std::string, Figures> figures_;
};

}  // namespace bench
