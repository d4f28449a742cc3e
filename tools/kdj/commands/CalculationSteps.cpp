/*
 * Settles what must hold before a calculation starts, and afterwards turns its published values
 * into a chart file. The plug-in is loaded first, because the overwrite check and the check of the
 * prices both take it. Refusals leave as exceptions: UsageError where the command line asks for
 * something impossible, runtime_error for a plug-in that does not load or a first bar past the
 * file's end. Chart data goes from the price rows and the outputs of each bar into ChartBars, is
 * rendered whole, and is then written and committed.
 */
#include "kdj/commands/CalculationSteps.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

#include "kdj/calculation/RunCost.h"
#include "kdj/calculation/RunWarnings.h"
#include "kdj/chart/Chart.h"
#include "kdj/chart/ChartFile.h"
#include "kdj/commands/UsageError.h"
#include "kdj/output/OutputFile.h"
#include "price_reader/InputError.h"
#include "price_reader/text_forms/NumberText.h"
#include "price_reader/text_forms/Printable.h"

namespace kdj_cli {

stand_in::PluginLibrary LoadedPlugin(const std::string& path) {
    try {
        return stand_in::PluginLibrary(path);
    } catch (const std::runtime_error& error) {
        // The loader's message is rebuilt around the path the user gave; exceptions of other types
        // pass through unchanged.
        throw std::runtime_error(price_reader::ShownWithName(error.what(), path));
    }
}

void RefuseOverwritingInputs(const CalculationRequest& request, const stand_in::PluginLibrary& plugin) {
    struct Named {
        const char* What;
        std::string Path;
        std::string Shown;  // the file's name in the message
    };
    // Standard input redirected from a file is that file.
    const auto read = [](const char* what, const std::string& path) {
        // The device path lets the comparison below reach whatever file was redirected, while the
        // message shows a name the user can recognise.
        return path == price_reader::StandardInputPath ? Named{what, "/dev/stdin", price_reader::FileNameOf(path)}
                                                       : Named{what, path, path};
    };
    const std::string program = stand_in::PluginLibrary::ProgramPath();
    const Named inputs[] = {read("the price file", request.Prices), read("the tick file", request.Ticks),
                            {"the plug-in", plugin.Path(), plugin.Path()}, {"kdj itself", program, program}};
    const Named outputs[] = {{"--out", request.Out, request.Out}, {"--chart", request.Chart, request.Chart}};
    for (std::size_t i = 0; i < std::size(outputs); ++i) {
        const Named& output = outputs[i];
        if (output.Path.empty() || output.Path == StandardOutputName) {
            continue;
        }
        // The same file once it exists (a hard link too), or the same path
        // once links, a dangling last one too, and dots are resolved.
        const auto same = [&](const Named& other) {
            // An input that was not given, such as an absent tick file, has an empty path and
            // matches nothing.
            if (other.Path.empty() || other.Path == StandardOutputName) {
                return false;
            }
            // With an error code, a file that does not exist yet makes the comparison false
            // instead of throwing, and the paths decide below.
            std::error_code unknown;
            if (std::filesystem::equivalent(output.Path, other.Path, unknown)) {
                return true;
            }
            const auto resolved = [&unknown](const std::string& path) {
                const std::filesystem::path destination = Destination(path);
                // An empty Destination leaves the path itself to be resolved.
                return std::filesystem::weakly_canonical(destination.empty() ? std::filesystem::path(path) : destination,
                                                         unknown);
            };
            const std::filesystem::path first = resolved(output.Path);
            // Both calls share one error code, so it is tested after each: a path that could not
            // be resolved never counts as the same file.
            return !unknown && first == resolved(other.Path) && !unknown;
        };
        for (const Named& input : inputs) {
            if (same(input)) {
                throw UsageError(fmt::format("{} {}: that is {} {}; kdj never writes over what it reads",
                                             output.What, price_reader::NameExcerpt(output.Shown), input.What,
                                             price_reader::NameExcerpt(input.Shown)));
            }
        }
        // Only the first output looks at the second, so the pair is compared once; an empty chart
        // path gives false.
        if (i == 0 && same(outputs[1])) {
            throw UsageError(
                fmt::format("--out {} and --chart {} are the same file", price_reader::NameExcerpt(output.Path),
                            price_reader::NameExcerpt(outputs[1].Path)));
        }
    }
}

void RefuseScaleBeyondNumbers(const price_reader::PriceRow& row, double scale, const std::string& name) {
    if (scale == 1.0) {
        return;
    }
    for (const double price : {row.High, row.Low, row.Close}) {
        // Only a finite price that the scale makes infinite is refused: 1e308 times 10 is, 1e300
        // times 10 is not. A price that is already infinite or NaN in the file is not blamed on
        // the scale.
        if (std::isfinite(price) && !std::isfinite(price * scale)) {
            throw UsageError(fmt::format("--scale {}: the price {} of {} times {} is beyond the largest number, "
                                         "about 1.8e308",
                                         price_reader::ShortestText(scale), price_reader::ShortestText(price),
                                         price_reader::NameExcerpt(name),
                                         price_reader::ShortestText(scale)));
        }
    }
}

void CheckPrices(const price_reader::PriceFile& prices, const RunSettings& settings,
                 const stand_in::PluginLibrary& plugin) {
    // A scale of 1 changes no price, so the pass over all rows is spared.
    if (settings.Scale != 1.0) {
        for (const price_reader::PriceRow& row : prices.Rows) {
            RefuseScaleBeyondNumbers(row, settings.Scale, prices.Name);
        }
    }
    PrintNotes(prices.Notes);
    // Bars count from 0: with 500 rows, 499 is the last first bar accepted and 500 is refused. A
    // negative value becomes huge in the cast and is refused too.
    if (static_cast<std::size_t>(settings.From) >= prices.Rows.size()) {
        throw std::runtime_error(
            fmt::format("--from {}: {} has bars 0 to {}", settings.From, price_reader::NameExcerpt(prices.Name),
                        prices.Rows.size() - 1));
    }
    // The callback measures the plug-in when it is called, so a run whose warnings need no
    // estimate does not pay for one.
    PrintNotes(RunWarnings(prices, settings, [&](std::size_t bars) {
        return EstimatedSeconds(MeasureRunCost(plugin, settings), bars);
    }));
}

// Only the bar limit and the parameters are carried over; the other chart settings keep their
// defaults.
ChartSettings ChartSettingsOf(const CalculationRequest& request) {
    ChartSettings chart;
    chart.Last = request.Last;
    chart.Params = request.Settings.Params;
    return chart;
}

void CommitChart(const CalculationRequest& request, OutputFile& chart, const ChartBars& bars) {
    // The chart's name must have a format that ChartFormatOf knows, as the result is used without
    // a test.
    chart.Write(ChartFileContents(RenderChart(bars), *ChartFormatOf(request.Chart)));
    chart.Commit();
}

void WriteChart(const CalculationRequest& request, CalculationTargets& targets, const price_reader::PriceFile& prices,
                const OutputsOf& outputs) {
    if (targets.Chart) {
        ChartBars bars(prices, ChartSettingsOf(request));
        // Bars before First are not on the chart, so their outputs are not fetched; the index
        // counts from the start of the file, not of the chart.
        for (std::size_t bar = bars.First; bar < prices.Rows.size(); ++bar) {
            bars.Take(bar, outputs(bar));
        }
        CommitChart(request, *targets.Chart, bars);
    }
}

}  // namespace kdj_cli
