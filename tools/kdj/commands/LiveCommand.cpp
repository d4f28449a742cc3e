/*
 * Replays a price file bar by bar through the plug-in, writing each table row as its bar closes
 * and reporting how long updates took. The plug-in is loaded and the outputs are checked against
 * the inputs before the targets are made, and only then are prices and ticks read. The session
 * left by the replay supplies the chart's values, and the table is committed last.
 */
#include <chrono>
#include <cstdio>

#include <fmt/format.h>

#include "kdj/calculation/LiveReplay.h"
#include "kdj/commands/CalculationSteps.h"
#include "kdj/commands/Commands.h"
#include "kdj/output/CalculationOutput.h"
#include "kdj/output/OutputFile.h"
#include "kdj/output/OutputTable.h"
#include "price_reader/PriceFile.h"
#include "price_reader/TickFile.h"

namespace kdj_cli {

namespace {

std::string Microseconds(std::int64_t nanoseconds) {
    // 1234 nanoseconds become 1.23 µs.
    return fmt::format("{:.2f} µs", static_cast<double>(nanoseconds) / 1000.0);
}

}  // namespace

int LiveCommand(const CalculationRequest& request) {
    const stand_in::PluginLibrary plugin = LoadedPlugin(request.Plugin);
    RefuseOverwritingInputs(request, plugin);
    CalculationTargets targets(request.Out, request.Chart);
    const price_reader::PriceFile prices = ReadPriceFile(request.Prices, request.Reading);
    CheckPrices(prices, request.Settings, plugin);
    std::vector<std::vector<double>> ticks;
    if (!request.Ticks.empty()) {
        const price_reader::TickFile tickFile = ReadTickFile(request.Ticks, request.Reading);
        PrintNotes(tickFile.Notes);
        ticks = price_reader::TicksByBar(prices, tickFile);
    }
    // Each row is written as its bar closes; on standard output it is seen
    // within a moment, not only at the end.
    OutputFile& table = targets.Table;
    std::string rows = TableHeader(prices.Intraday);
    auto shown = std::chrono::steady_clock::now();
    // A null pointer tells the replay that no tick file was given, which differs from a file whose
    // ticks are empty for some bars.
    const LiveReport report = ReplayLive(
        plugin, prices, request.Settings, request.Ticks.empty() ? nullptr : &ticks,
        [&](const stand_in::HostSession& session, std::size_t bar) {
            AppendTableRow(rows, prices.Rows[bar], prices.Intraday,
                           OutputsAt(session, static_cast<std::int32_t>(bar)), request.Digits);
            const auto now = std::chrono::steady_clock::now();
            // Rows gather until they reach 1 MiB or 50 ms have passed since the last write, so a
            // fast replay does not flush for every bar. The test runs only as a bar closes.
            if (rows.size() >= (1U << 20) || now - shown >= std::chrono::milliseconds(50)) {
                table.Write(rows);
                table.Flush();
                rows.clear();
                shown = now;
            }
        },
        ProgressOf("replaying", prices.Rows.size(), plugin, request.Settings));
    // Writes what the last test left behind, which is the header alone when no bar closed.
    table.Write(rows);
    table.Flush();
    // A chart that fails throws here, before the table is committed.
    WriteChart(request, targets, prices, PublishedBy(*report.Session));
    table.Commit();
    // Without updates there is no median to give, so the summary says why instead.
    if (report.UpdateNanoseconds.empty()) {
        fmt::print(stderr, "kdj live: all {} bars were on the chart before the indicator; none arrived live\n",
                   prices.Rows.size());
        return 0;
    }
    fmt::print(stderr, "kdj live: {} bars, {} updates; one update took {} (median), {} (99th percentile)\n",
               prices.Rows.size(), report.UpdateNanoseconds.size(),
               Microseconds(Percentile(report.UpdateNanoseconds, 0.5)),
               Microseconds(Percentile(report.UpdateNanoseconds, 0.99)));
    return 0;
}

}  // namespace kdj_cli
