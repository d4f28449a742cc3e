#pragma once

#include <string>

#include "kdj/chart/ChartBars.h"
#include "kdj/commands/Commands.h"
#include "kdj/output/CalculationOutput.h"
#include "stand_in_host/application/PluginLibrary.h"

// What run, live and follow share around the work: the plug-in loaded, the
// refusals and checks before anything is read or written, and the chart.
namespace kdj_cli {

// The plug-in at `path`, loaded; a library that cannot be loaded, or has no
// Execute, is std::runtime_error naming the path as kdj's messages name files.
stand_in::PluginLibrary LoadedPlugin(const std::string& path);

// Refuses, before anything is read or written, outputs that are the price
// file, the tick file, the plug-in as loaded, kdj itself or each other, under
// any path or link: UsageError.
void RefuseOverwritingInputs(const CalculationRequest& request, const stand_in::PluginLibrary& plugin);

// A scale that lifts a price beyond the largest number would hand the
// plug-in infinities, and the table NaN: refused with a UsageError naming the
// file.
void RefuseScaleBeyondNumbers(const price_reader::PriceRow& row, double scale, const std::string& name);

// Before a calculation: prints the price file's notes, refuses a first bar
// that the file does not have, then prints the run's warnings (timing the
// plug-in when one needs how long the run takes).
void CheckPrices(const price_reader::PriceFile& prices, const RunSettings& settings,
                 const stand_in::PluginLibrary& plugin);

// The chart's settings as the request gives them.
ChartSettings ChartSettingsOf(const CalculationRequest& request);

// Writes the chart, drawn from the bars it gathered, and puts it in place.
void CommitChart(const CalculationRequest& request, OutputFile& chart, const ChartBars& bars);

// Draws the chart of a calculation, when asked for.
void WriteChart(const CalculationRequest& request, CalculationTargets& targets, const price_reader::PriceFile& prices,
                const OutputsOf& outputs);

}  // namespace kdj_cli
