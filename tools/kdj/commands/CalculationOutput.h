#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kdj/chart/ChartBars.h"
#include "kdj/commands/Commands.h"
#include "kdj/output/OutputFile.h"
#include "stand_in_host/application/PluginLibrary.h"

namespace kdj_cli {

// The plug-in at `path`, loaded; a library that cannot be loaded, or has no
// Execute, is std::runtime_error naming the path as kdj's messages name files.
stand_in::PluginLibrary LoadedPlugin(const std::string& path);

// Notes and warnings, one line each on standard error.
void PrintNotes(const std::vector<std::string>& notes);

// Refuses, before anything is read or written, outputs that are the price
// file, the tick file, the plug-in as loaded, kdj itself or each other, under
// any path or link: UsageError.
void RefuseOverwritingInputs(const CalculationRequest& request, const stand_in::PluginLibrary& plugin);

// The files a calculation writes, made before anything is read, so that one
// that cannot be written is refused before the work: std::runtime_error.
struct CalculationTargets {
    explicit CalculationTargets(const CalculationRequest& request);

    OutputFile Table;
    std::optional<OutputFile> Chart;
};

// A scale that lifts a price beyond the largest number would hand the
// plug-in infinities, and the table NaN: refused with a UsageError naming the
// file.
void RefuseScaleBeyondNumbers(const price_reader::PriceRow& row, double scale, const std::string& name);

// Before a calculation: prints the price file's notes, refuses a first bar
// that the file does not have, then prints the run's warnings (timing the
// plug-in when one needs how long the run takes).
void CheckPrices(const price_reader::PriceFile& prices, const RunSettings& settings,
                 const stand_in::PluginLibrary& plugin);

// The progress line of a calculation over `total` bars (`label`: "calculating",
// "replaying"), its clock started at the first bar it hears of and its time
// left counted with the plug-in's cost as measured before the run: on a
// terminal, where it may be shown.
BarsDone ProgressOf(std::string label, std::size_t total, const stand_in::PluginLibrary& plugin,
                    const RunSettings& settings);

// The chart's settings as the request gives them.
ChartSettings ChartSettingsOf(const CalculationRequest& request);

// Writes the chart, drawn from the bars it gathered, and puts it in place.
void CommitChart(const CalculationRequest& request, OutputFile& chart, const ChartBars& bars);

// Draws the chart of a calculation, when asked for.
void WriteChart(const CalculationRequest& request, CalculationTargets& targets, const price_reader::PriceFile& prices,
                const OutputsOf& outputs);

// Puts the table in place. `release` runs while the table reaches the disk:
// it frees what the calculation held, work that the program's end would
// otherwise do after it.
void CommitTable(OutputFile& table, const std::function<void()>& release);

}  // namespace kdj_cli
