// kdj: a host on the command line for the KDJ plug-in.

#include <cmath>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "stand_in_host/PluginLibrary.h"
#include "tools/kdj/chart/ChartFile.h"
#include "tools/kdj/commands/Commands.h"
#include "tools/kdj/commands/UsageError.h"
#include "tools/kdj/input/ColumnMeaning.h"

namespace {

void AddCalculationOptions(CLI::App& command, CalculationRequest& request, std::string& columns, int& digits,
                           const std::string& fromHelp) {
    command
        .add_option("PRICES", request.Prices,
                    "Price file: CSV with a header naming date (or time, timestamp), "
                    "open, high, low and close")
        ->required();
    command
        .add_option("--params", request.Settings.Params,
                    "N,M1,M2: the plug-in's three parameter records (without them it uses 14,3,3)")
        ->delimiter(',')
        ->expected(3)
        ->check(CLI::Validator(
            [](const std::string& text) {
                double value = 0.0;
                return CLI::detail::lexical_cast(text, value) && std::isfinite(value) ? std::string()
                                                                                      : "not a finite number";
            },
            "NUMBER"));
    command
        .add_option("--from", request.Settings.From, fromHelp)
        ->check(CLI::NonNegativeNumber);
    command
        .add_option("--columns", columns,
                    "The price file's columns in order, for a file without a header or with names kdj does not "
                    "know: date, time, timestamp, open, high, low, close, volume, and - for one to ignore")
        ->check(CLI::Validator(
            [](const std::string& text) {
                try {
                    ParseColumnList(text);
                    return std::string();
                } catch (const std::invalid_argument& error) {
                    return std::string(error.what());
                }
            },
            "LIST"));
    command.add_flag("--dayfirst", request.Reading.DayFirst,
                     "Dates such as 03/04/2024 put the day first (without it: as the file's dates show, else month "
                     "first)");
    command.add_option("--out", request.Out, "Write the table to FILE (- for standard output, the default)");
    command.add_option("--digits", digits, "Round the table's values to N decimals")->check(CLI::Range(0, 17));
    command
        .add_option("--scale", request.Settings.Scale,
                    "Multiply every price by F before the plug-in sees it (for prices near its tolerance of 1e-7)")
        ->check(CLI::Validator(
            [](const std::string& text) {
                double value = 0.0;
                return CLI::detail::lexical_cast(text, value) && std::isfinite(value) && value > 0.0
                           ? std::string()
                           : "not a finite number above 0";
            },
            "F"));
    command.add_option("--chart", request.Chart, "Draw the chart into FILE.svg or FILE.png")
        ->check(CLI::Validator(
            [](const std::string& path) {
                return ChartFormatOf(path) ? std::string() : "a chart is a .svg or a .png file";
            },
            "FILE"));
    command.add_option("--last", request.Last, "Show only the newest N bars on the chart")->check(CLI::PositiveNumber);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"kdj: runs the KDJ indicator plug-in on price files, as its host does"};
    app.set_version_flag("--version", "kdj " KDJ_VERSION);
    app.require_subcommand(1);
    app.fallthrough();
    // Paths such as /data/prices.csv are files, on Windows too, not /options.
    app.allow_windows_style_options(false);
    std::string plugin = PluginLibrary::BesideExecutable();
    app.add_option("--plugin", plugin, "The plug-in library to load (by default the one beside kdj)");

    CalculationRequest request;
    std::string columns;
    int digits = -1;
    CLI::App* run = app.add_subcommand("run", "Calculate every bar of a price file and print K, D, J, Ref1, Ref2");
    AddCalculationOptions(*run, request, columns, digits,
                          "First bar of the first calculation (0 is the oldest bar), as when the indicator is put "
                          "onto a chart that already holds bars");
    CLI::App* live = app.add_subcommand(
        "live", "Replay a price file as a live feed, bar by bar and tick by tick, and time each update");
    AddCalculationOptions(*live, request, columns, digits,
                          "The indicator is put onto a chart that holds bars 0 to BAR and calculates them at once; "
                          "the later bars arrive live (without it every bar arrives live)");
    live->add_option("--ticks", request.Ticks,
                     "Tick file (CSV: time and price) whose ticks form the bars, each bar then closing with its "
                     "values from PRICES");

    SampleRequest sample;
    CLI::App* sampler = app.add_subcommand("sample", "Write a synthetic daily price series as a price file");
    sampler->add_option("--bars", sample.Bars, "Number of bars")->capture_default_str()->check(CLI::PositiveNumber);
    sampler->add_option("--seed", sample.Seed, "Seed: the same seed gives the same series")->capture_default_str();
    sampler->add_option("--start", sample.Start, "Date of the first bar (weekends are skipped)")->capture_default_str();
    sampler->add_option("--out", sample.Out, "Write to FILE instead of standard output");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return app.exit(error) == 0 ? 0 : 2;
    }
    request.Plugin = plugin;
    if (digits >= 0) {
        request.Digits = digits;
    }
    if (!columns.empty()) {
        request.Reading.Columns = ParseColumnList(columns);
    }
    try {
        if (run->parsed()) {
            return RunCommand(request);
        }
        if (live->parsed()) {
            return LiveCommand(request);
        }
        return SampleCommand(sample);
    } catch (const UsageError& error) {
        std::fflush(stdout);
        fmt::print(stderr, "kdj: {}\n", error.what());
        return 2;
    } catch (const std::exception& error) {
        std::fflush(stdout);
        fmt::print(stderr, "kdj: {}\n", error.what());
        return 1;
    }
}
