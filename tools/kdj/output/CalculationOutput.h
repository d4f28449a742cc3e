#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kdj/calculation/IndicatorRun.h"
#include "kdj/output/OutputFile.h"
#include "stand_in_host/application/PluginLibrary.h"

// What a calculation puts out besides its rows: the files it writes, made
// before the work, its notes and its progress line.
namespace kdj_cli {

// Notes and warnings, one line each on standard error.
void PrintNotes(const std::vector<std::string>& notes);

// The files a calculation writes, made before anything is read, so that one
// that cannot be written is refused before the work: std::runtime_error.
struct CalculationTargets {
    // No chart when `chart` is empty.
    CalculationTargets(const std::string& table, const std::string& chart);

    OutputFile Table;
    std::optional<OutputFile> Chart;
};

// The progress line of a calculation over `total` bars (`label`: "calculating",
// "replaying"), its clock started at the first bar it hears of and its time
// left counted with the plug-in's cost as measured before the run: on a
// terminal, where it may be shown.
BarsDone ProgressOf(std::string label, std::size_t total, const stand_in::PluginLibrary& plugin,
                    const RunSettings& settings);

// Puts the table in place. `release` runs while the table reaches the disk:
// it frees what the calculation held, work that the program's end would
// otherwise do after it.
void CommitTable(OutputFile& table, const std::function<void()>& release);

}  // namespace kdj_cli
