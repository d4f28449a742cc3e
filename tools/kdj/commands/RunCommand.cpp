#include "kdj/commands/Commands.h"

#include <future>
#include <optional>
#include <system_error>

#include "kdj/calculation/IndicatorRun.h"
#include "kdj/calculation/StreamedRun.h"
#include "kdj/chart/ChartBars.h"
#include "kdj/commands/CalculationSteps.h"
#include "kdj/commands/FreedMemory.h"
#include "kdj/output/CalculationOutput.h"
#include "kdj/output/OutputTable.h"
#include "kdj/output/Progress.h"
#include "kdj/output/TableStream.h"
#include "price_reader/PriceFile.h"
#include "threads/Parallel.h"

namespace kdj_cli {

int RunCommand(const CalculationRequest& request) {
    const stand_in::PluginLibrary plugin = LoadedPlugin(request.Plugin);
    RefuseOverwritingInputs(request, plugin);
    CalculationTargets targets(request.Out, request.Chart);
    price_reader::PriceFile prices = ReadPriceFile(request.Prices, request.Reading);
    CheckPrices(prices, request.Settings, plugin);
    CheckBarCount(prices);
    // The table is written as the bars are calculated, so that neither it nor
    // the plotted values are ever held whole; the file's rows go once the
    // plug-in's bars, the table's times and the chart's candles are taken.
    TableTimes times;
    std::vector<stand_in::PriceBar> bars;
    std::optional<ChartBars> chart;
    threads::ForEachInParallel(3, [&](std::size_t part) {
        if (part == 0) {
            bars = SessionBars(prices.Rows, request.Settings.Scale);
        } else if (part == 1) {
            times = TableTimesOf(prices);
        } else if (targets.Chart) {
            chart.emplace(prices, ChartSettingsOf(request));
        }
    });
    // Unmapping a hundred megabytes takes a while: beside the calculation.
    std::future<void> rowsFreed;
    try {
        rowsFreed = std::async(std::launch::async, [rows = std::move(prices.Rows)]() mutable {
            rows = std::vector<price_reader::PriceRow>();
        });
    } catch (const std::system_error&) {
        // No thread to be had: the rows went with the task that did not start.
    }
    // Rows on the terminal would run through a progress line.
    const bool rowsOnTerminal = request.Out == StandardOutputName && StandardOutputIsTerminal();
    const BarsDone progress =
        rowsOnTerminal ? BarsDone{} : ProgressOf("calculating", bars.size(), plugin, request.Settings);
    MapLargeBlocksAfresh();  // the table's pieces pass from thread to thread
    TableStream table(targets.Table, times, request.Digits);
    std::unique_ptr<stand_in::HostSession> session = StreamIndicator(
        plugin, std::move(bars), request.Settings,
        [&](std::size_t bar, const BarOutputs& outputs) {
            table.Take(outputs);
            if (chart) {
                chart->Take(bar, outputs);
            }
        },
        progress, [&] { return table.Failed(); });
    table.Finish();
    if (rowsFreed.valid()) {
        rowsFreed.get();
    }
    if (chart) {
        CommitChart(request, *targets.Chart, *chart);
    }
    CommitTable(targets.Table, [&] {
        session.reset();
        times = TableTimes();
        ReturnFreedMemory();
    });
    return 0;
}

}  // namespace kdj_cli
