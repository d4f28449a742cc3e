/*
 * Writes a calculation's results, the optional chart and then the table, both from the same
 * outputs. Notes go to standard error, which keeps them out of a table on standard output.
 */
#include "tools/kdj/commands/CalculationOutput.h"

#include <cstdio>
#include <stdexcept>

#include <fmt/format.h>

#include "tools/kdj/chart/Chart.h"
#include "tools/kdj/output/OutputFile.h"
#include "tools/kdj/output/OutputTable.h"

void PrintNotes(const std::vector<std::string>& notes) {
    for (const std::string& note : notes) {
        fmt::print(stderr, "kdj: {}\n", note);
    }
}

// Bars count from 0, so a From equal to the number of rows is already refused; a negative one
// converts to a huge number and is refused too.
void CheckFirstBar(const PriceFile& prices, const RunSettings& settings) {
    if (static_cast<std::size_t>(settings.From) >= prices.Rows.size()) {
        throw std::runtime_error(
            fmt::format("--from {}: {} has bars 0 to {}", settings.From, prices.Name, prices.Rows.size() - 1));
    }
}

void WriteChart(const CalculationRequest& request, const PriceFile& prices, const OutputsOf& outputs) {
    // An empty path means that no chart was asked for.
    if (!request.Chart.empty()) {
        ChartSettings chart;
        chart.Last = request.Last;
        chart.Params = request.Settings.Params;
        WriteFileWhole(request.Chart, RenderChart(prices, outputs, chart));
    }
}

void WriteCalculation(const CalculationRequest& request, const PriceFile& prices, const OutputsOf& outputs) {
    // The chart first: a table on standard output is then only printed when
    // everything else has been written.
    WriteChart(request, prices, outputs);
    OutputFile table(request.Out);
    WriteTable(table, prices, outputs, request.Digits);
    // Reached only when WriteTable has not thrown.
    table.Commit();
}
