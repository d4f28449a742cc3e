#include "kdj/output/CalculationOutput.h"

#include <cstdio>
#include <future>
#include <memory>
#include <system_error>

#include <fmt/format.h>

#include "kdj/calculation/RunCost.h"
#include "kdj/output/Progress.h"
#include "price_reader/text_forms/Printable.h"
#include "price_reader/text_forms/SettingText.h"

namespace kdj_cli {

void PrintNotes(const std::vector<std::string>& notes) {
    for (const std::string& note : notes) {
        fmt::print(stderr, "kdj: {}\n",
                   price_reader::Printable(price_reader::WordSettings(note, price_reader::FrontEnd::CommandLine)));
    }
}

BarsDone ProgressOf(std::string label, std::size_t total, const stand_in::PluginLibrary& plugin,
                    const RunSettings& settings) {
    if (!StandardErrorIsTerminal()) {
        return {};
    }
    const RunCost cost = MeasureRunCost(plugin, settings);
    // Shared, for the report is copied; the line closes as the last copy goes.
    auto progress = std::make_shared<std::optional<Progress>>();
    return [progress, label = std::move(label), total, cost](std::size_t done) {
        if (!*progress) {
            progress->emplace(label, total, [cost](std::size_t bars) { return EstimatedSeconds(cost, bars); });
        }
        (*progress)->Update(done);
    };
}

CalculationTargets::CalculationTargets(const std::string& table, const std::string& chart) : Table(table) {
    if (!chart.empty()) {
        Chart.emplace(chart);
    }
}

void CommitTable(OutputFile& table, const std::function<void()>& release) {
    std::future<void> committed;
    try {
        committed = std::async(std::launch::async, [&table] { table.Commit(); });
    } catch (const std::system_error&) {
        table.Commit();  // no thread to be had: one after the other
    }
    release();
    if (committed.valid()) {
        committed.get();
    }
}

}  // namespace kdj_cli
