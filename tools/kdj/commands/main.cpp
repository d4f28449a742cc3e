// kdj: a host on the command line for the KDJ plug-in.

#include <cmath>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <functional>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "kdj/chart/ChartFile.h"
#include "kdj/commands/Commands.h"
#include "kdj/commands/HelpTexts.h"
#include "kdj/commands/UsageError.h"
#include "kdj/output/OutputFile.h"
#include "price_reader/ColumnMeaning.h"
#include "price_reader/InputError.h"
#include "price_reader/Layout.h"
#include "price_reader/text_forms/Printable.h"
#include "price_reader/text_forms/SettingText.h"
#include "sample_prices/SampleSeries.h"
#include "stand_in_host/application/PluginLibrary.h"

namespace kdj_cli {
namespace {

// A check whose failure says what is wanted in words, and which adds no tag to
// the option's name in the help.
CLI::Validator Wanting(std::function<bool(const std::string&)> accepts, std::string wanted) {
    // CLI11 takes an empty string from a validator as consent and any other text as the error. The
    // closure owns both arguments because it stays with the option and runs only at parsing, long
    // after this call has returned.
    return CLI::Validator(
        [accepts = std::move(accepts), wanted = std::move(wanted)](std::string& text) {
            return accepts(text) ? std::string()
                                 : fmt::format("{} is not {}", price_reader::QuotedExcerpt(text), wanted);
        },
        "");
}

// A path to write to: an empty one names no file.
CLI::Validator FileToWrite() {
    return Wanting([](const std::string& text) { return !text.empty(); }, "a file name (- for standard output)");
}

bool IsNumber(const std::string& text, double& value) {
    // The conversion must use up the whole text, and it also reads words such as inf and nan,
    // which the second test refuses. Use value only when the result is true.
    return CLI::detail::lexical_cast(text, value) && std::isfinite(value);
}

// A whole number from `least` on that the option's own type holds, so that
// its conversion never fails with a message of its own.
template <typename Whole>
bool IsWholeFrom(const std::string& text, Whole least) {
    Whole value{};
    // A number too large for Whole fails the conversion, so 3000000000 is refused for a 32-bit
    // option instead of being cut to fit.
    return CLI::detail::lexical_cast(text, value) && value >= least;
}

// N,M1,M2 as three finite numbers.
std::optional<std::vector<double>> ParamsOf(const std::string& text) {
    std::vector<double> params;
    for (const std::string& piece : CLI::detail::split(text, ',')) {
        double value = 0.0;
        // Blanks around a piece are dropped, so "9, 3, 3" reads like 9,3,3. The count is tested
        // only at the end: 9,3 has two good numbers and still gives nothing.
        if (!IsNumber(CLI::detail::trim_copy(piece), value)) {
            return std::nullopt;
        }
        params.push_back(value);
    }
    return params.size() == 3 ? std::optional(params) : std::nullopt;
}

// The options that run and live share, as text until parsed.
struct CalculationOptions {
    // An empty text here, as in the three below, means the option was not given; Main then leaves
    // the request's own default alone.
    std::string Params;
    std::string Columns;
    std::string Decimal;
    std::string Notation;
    // The check on --digits lets only 0 to 17 through, so -1 can only mean that the option was not
    // given.
    int Digits = -1;
};

// Called once for run and once for live with the same request and options. Both commands may bind
// the same variables because a command line names exactly one of them. The variables are bound by
// reference and filled at parsing, so they must outlive the app's parse call.
void AddCalculationOptions(CLI::App& command, CalculationRequest& request, CalculationOptions& options,
                           const std::string& fromHelp) {
    command.add_option("PRICES", request.Prices, "The price file (see below); - reads standard input")
        ->type_name("")
        ->required();
    command
        .add_option("--params", options.Params, "The plug-in's three parameter records (without them it uses 14,3,3)")
        ->type_name("N,M1,M2")
        ->check(Wanting([](const std::string& text) { return ParamsOf(text).has_value(); },
                        "three finite numbers, such as 9,3,3"));
    command.add_option("--from", request.Settings.From, fromHelp)
        ->type_name("BAR")
        ->check(Wanting([](const std::string& text) { return IsWholeFrom<std::int32_t>(text, 0); },
                        "a bar: 0, 1, 2, ..."));
    command
        .add_option("--columns", options.Columns,
                    "The price file's columns in order, for a file without a header or with names kdj does not "
                    "know: date, time, timestamp, open, high, low, close, volume, symbol, and - for one to ignore")
        ->type_name("LIST")
        ->check(CLI::Validator(
            [](const std::string& text) {
                try {
                    // Called only for its exception; the result is dropped. Main parses the same
                    // text again outside Reported, where nothing catches the exception, so a bad
                    // list has to be stopped here.
                    price_reader::ParseColumnList(text);
                    return std::string();
                } catch (const std::invalid_argument& error) {
                    return std::string(error.what());
                }
            },
            ""));
    command.add_flag("--yearfirst", request.Reading.YearFirst,
                     "Dates of three two-digit numbers such as 24-01-05 put the year first, yy-mm-dd (without it: "
                     "as the file's dates show, else the day or month first, with a warning)");
    command.add_flag("--dayfirst", request.Reading.DayFirst,
                     "Dates such as 03/04/2024 put the day first (without it: as the file's dates show, else month "
                     "first, with a warning)");
    command
        .add_option("--symbol", request.Reading.Symbol,
                    "Take only the rows of this instrument, for a file that holds the rows of several (a column "
                    "such as symbol or ticker names each row's)")
        ->type_name("VALUE");
    command
        .add_option("--decimal", options.Decimal,
                    "The decimal mark of the file's numbers, . or , (without it: as the numbers show, else the "
                    "comma in files separated by semicolons and the point in others, with a warning)")
        ->type_name(".|,")
        ->check(Wanting([](const std::string& text) { return text == "." || text == ","; }, "a decimal mark: . or ,"));
    command
        .add_option("--notation", options.Notation,
                    "How the file writes its prices: decimal, or 32nds as bond markets quote them (110-17+, "
                    "110'175) (without it: as the prices show; a file whose prices read both ways is refused)")
        ->type_name("decimal|32nds")
        ->check(Wanting([](const std::string& text) { return text == "decimal" || text == "32nds"; },
                        "a notation: decimal or 32nds"));
    command
        .add_option("--encoding", request.Reading.Encoding,
                    "The file's encoding when it is not UTF-8 or UTF-16, such as windows-1252, latin1 or GBK")
        ->type_name("NAME")
        ->check(CLI::Validator(
            [](const std::string& name) {
                // Asked while parsing, before any file is opened, so an unknown name ends as a
                // refused command line with status 2.
                return price_reader::KnowsEncoding(name)
                           ? std::string()
                           : fmt::format("{} is not an encoding kdj knows", price_reader::QuotedExcerpt(name));
            },
            ""));
    command.add_option("--scale", request.Settings.Scale,
                       "Multiply every price by F before the plug-in sees it, for prices near its tolerance of 1e-7")
        ->type_name("F")
        ->check(Wanting(
            [](const std::string& text) {
                double value = 0.0;
                // A factor of 0 would make all prices equal, and a negative one would put each
                // high below its low.
                return IsNumber(text, value) && value > 0.0;
            },
            "a finite number above 0"));
    command.add_option("--out", request.Out, "Write the table to FILE (- for standard output, the default)")
        ->type_name("FILE")
        ->check(FileToWrite());
    command.add_option("--digits", options.Digits, "Round the table's values to N decimals (0 to 17)")
        ->type_name("N")
        ->check(Wanting(
            [](const std::string& text) { return IsWholeFrom(text, 0) && !IsWholeFrom(text, 18); },
            "a number of decimals from 0 to 17"));
    // Kept so that --last can name it as the option it needs: --last 50 without --chart is refused
    // at parsing. Each command gets its own pair.
    CLI::Option* chart = command.add_option("--chart", request.Chart, "Draw the chart into FILE.svg or FILE.png")
        ->type_name("FILE")
        ->check(CLI::Validator(
            [](const std::string& path) {
                const std::optional<ChartFormat> format = ChartFormatOf(path);
                if (!format) {
                    return fmt::format("\"{}\" is not a .svg or a .png file", price_reader::NameExcerpt(path));
                }
                return std::string();
            },
            ""));
    command.add_option("--last", request.Last, "Show only the newest N bars on the chart")
        ->type_name("N")
        ->check(Wanting([](const std::string& text) { return IsWholeFrom<std::int32_t>(text, 1); },
                        "a count of 1 or more"))
        ->needs(chart);  // the table always has every bar
}

// Text on standard output, such as the help: a failed write is an error, as
// for a table.
int Written(const std::string& text) {
    // Callers run this inside Reported, which turns an exception from the write into a message and
    // status 1; 0 is returned only when the write came back normally.
    WriteFileWhole(std::string(StandardOutputName), text);
    return 0;
}

// The status of what `command` did, and its failure said on standard error.
// Every message is printable (its names and values are cut where they are
// put in), whatever a file or the system put into it.
int Reported(const std::function<int()>& command) {
    // Standard output is flushed first, so that what was already printed stands before the message
    // where both streams go to one place. Printable comes last, so it covers the whole message,
    // including what WordSettings put into it.
    const auto say = [](const std::string& message) {
        std::fflush(stdout);
        fmt::print(stderr, "kdj: {}\n",
                   price_reader::Printable(price_reader::WordSettings(message, price_reader::FrontEnd::CommandLine)));
    };
    // The order of the handlers matters. UsageError and std::bad_alloc both derive from
    // std::exception, so the general handler has to come last; ahead of them it would turn status
    // 2 into 1 and replace the memory message with the library's bare text.
    try {
        return command();
    } catch (const UsageError& error) {
        say(error.what());
        return 2;
    } catch (const std::bad_alloc&) {
        say("out of memory: the machine has too little memory for this file's bars");
        return 1;
    } catch (const std::exception& error) {
        say(error.what());
        return 1;
    }
}

// CLI11's message on a command line it refuses, with the arguments it quotes
// cut and made printable as kdj's own messages are: those it did not expect,
// and a value given to a flag ("Could not convert: --dayfirst = VALUE").
std::string ParseFailure(const CLI::App* app, const CLI::Error& error) {
    std::string message = error.what();
    // The first " = " ends the fixed part of the message. For "Could not convert: --dayfirst =
    // maybe" everything up to and including it is kept and only "maybe" is cut; a value that
    // itself contains " = " still falls wholly on the cut side.
    if (const std::size_t equals = message.find(" = ");
        dynamic_cast<const CLI::ConversionError*>(&error) != nullptr && equals != std::string::npos) {
        message = message.substr(0, equals + 3) + price_reader::Excerpt(std::string_view(message).substr(equals + 3));
    } else if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
        // The argument true also collects what the subcommands left over. The message is built
        // anew from that list, so that each argument is cut by itself and not the line as a whole.
        const std::vector<std::string> extras = app->remaining(true);
        message = extras.size() > 1 ? "The following arguments were not expected:"
                                    : "The following argument was not expected:";
        for (const std::string& extra : extras) {
            message += " " + price_reader::NameExcerpt(extra);
        }
    }
    // The closing hint is added after Printable, which therefore never sees its line breaks.
    return price_reader::Printable(message) + "\nRun with --help for more information.\n";
}

}  // namespace

// The program, within the CLI's own names.
int Main(int argc, char** argv) {
    // Parsing writes straight into the locals bound below, while texts that need converting wait
    // in options until it has succeeded. A refused command line gives 2; otherwise the status
    // comes from Reported.
    CLI::App app{"kdj: runs the KDJ indicator plug-in on price files, as its host does", "kdj"};
    app.set_version_flag("-V,--version", "kdj " KDJ_VERSION);
    app.failure_message(ParseFailure);
    // Exactly one command must be given. The dispatch at the end relies on this: when it was not
    // help, run or live, it was sample.
    app.require_subcommand(1);
    // Lets --plugin stand after the command too, as in kdj run prices.csv --plugin FILE.
    // Subcommands copy this setting, and the one for Windows style options, when they are added,
    // so both are set before the first add_subcommand.
    app.fallthrough();
    app.footer(ProgramHelpFooter());
    // Paths such as /data/prices.csv are files, on Windows too, not /options.
    app.allow_windows_style_options(false);
    std::string plugin;
    app.add_option("--plugin", plugin,
                   "The plug-in library to load (by default the one that comes with kdj: beside it, or "
                   "in " KDJ_INSTALLED_PLUGIN_FOLDER " from its folder once installed; a bare name is looked for on the "
                   "system's library path, never in the current folder)")
        ->type_name("FILE");

    CalculationRequest request;
    CalculationOptions options;
    CLI::App* run = app.add_subcommand("run", "Calculate every bar of a price file and print K, D, J, Ref1, Ref2");
    run->footer(RunHelpFooter());
    AddCalculationOptions(*run, request, options,
                          "First bar of the first calculation (0 is the oldest bar), as when the indicator is put "
                          "onto a chart that already holds bars");
    CLI::App* live = app.add_subcommand(
        "live", "Replay a price file as a live feed, bar by bar and tick by tick, and time each update");
    live->footer(LiveHelpFooter());
    AddCalculationOptions(*live, request, options,
                          "The indicator is put onto a chart that holds bars 0 to BAR and calculates them at once; "
                          "the later bars arrive live (without it every bar arrives live)");
    // Only live has --ticks and --follow; under run these two members of the shared request keep
    // their defaults.
    live->add_option("--ticks", request.Ticks,
                     "Tick file (CSV: time and price, or last) whose ticks form the bars, each bar then closing "
                     "with its values from PRICES")
        ->type_name("FILE");
    live->add_flag("--follow", request.Follow,
                   "Watch PRICES as another program adds rows to it (or rewrites its last row) and write each "
                   "bar's row as the bar closes, until interrupted");

    SampleRequest sample;
    CLI::App* sampler = app.add_subcommand("sample", "Write a synthetic price series as a price file");
    sampler->footer(SampleHelpFooter());
    // capture_default_str puts the value that sample holds at this moment into the help, so a
    // default is changed in SampleRequest, not here.
    sampler->add_option("--bars", sample.Bars, "Number of bars")
        ->type_name("N")
        ->capture_default_str()
        ->check(Wanting([](const std::string& text) { return IsWholeFrom<std::int32_t>(text, 1); },
                        "a count of 1 or more"));
    sampler->add_option("--seed", sample.Seed, "Seed: the same seed gives the same series")
        ->type_name("N")
        ->capture_default_str()
        ->check(Wanting([](const std::string& text) { return IsWholeFrom<std::uint64_t>(text, 0); },
                        "a seed: 0, 1, 2, ..."));
    sampler->add_option("--start", sample.Start, "Date of the first bar (weekends are skipped)")
        ->type_name("DATE")
        ->capture_default_str();
    sampler->add_option("--interval", sample.Interval, "Length of a bar: 1m, 5m, 1h (trading hours 09:30 to 16:00) or 1d")
        ->type_name("1m|5m|1h|1d")
        ->capture_default_str()
        ->check(Wanting([](const std::string& text) { return sample_prices::SampleIntervalOf(text).has_value(); },
                        "an interval: 1m, 5m, 1h or 1d"));
    sampler->add_option("--out", sample.Out, "Write to FILE (- for standard output, the default)")
        ->type_name("FILE")
        ->check(FileToWrite());

    std::string topic;
    CLI::App* help = app.add_subcommand("help", "Show the help of kdj, or of one command");
    help->add_option("COMMAND", topic, "run, live or sample")
        ->type_name("")
        ->check(Wanting([](const std::string& name) { return name == "run" || name == "live" || name == "sample" ||
                                                             name == "help"; },
                        "a command of kdj: run, live or sample"));

    try {
        // CLI11 also throws for --help and --version, as kinds of ParseError, so the handler sees
        // requests that succeeded as well as command lines it refused.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        std::ostringstream out;
        std::ostringstream err;
        // exit writes into the two strings instead of the real streams, so help and version text
        // can go out through Written, where a failed write is noticed. It returns 0 for those two;
        // CLI11's other codes are all replaced by 2.
        if (app.exit(error, out, err) != 0) {
            std::fputs(err.str().c_str(), stderr);
            return 2;
        }
        // --help or --version.
        return Reported([&] { return Written(out.str()); });
    }
    // Handled before the search for the plug-in, so help can be shown where no plug-in is found.
    if (help->parsed()) {
        // The program's own help, not that of the help command that was parsed.
        return Reported([&] {
            // App::help passes on to a subcommand that was parsed, here help itself, so the
            // formatter is called directly for the program. A named command such as run was not
            // given any subcommand, so its own help method serves; "kdj" goes in front of its name
            // in the usage line.
            return Written(topic.empty() ? app.get_formatter()->make_help(&app, "kdj", CLI::AppFormatMode::Normal)
                                         : app.get_subcommand(topic)->help("kdj"));
        });
    }
    // Only run and live load the plug-in, so sample works without one. A path given with --plugin
    // is taken as it stands and skips the search.
    if (plugin.empty() && (run->parsed() || live->parsed())) {
        try {
            plugin = stand_in::PluginLibrary::OfProgram(KDJ_INSTALLED_PLUGIN_FOLDER);
        } catch (const std::runtime_error& error) {
            // The exception's text is the first half of a sentence that ends here, so a change to
            // its wording has to keep reading on into "with --plugin FILE".
            fmt::print(stderr, "kdj: {} with --plugin FILE\n", price_reader::Printable(error.what()));
            return 2;
        }
    }
    request.Plugin = plugin;
    if (!options.Params.empty()) {
        // The optional can be dereferenced without a test because the check on --params already
        // ran ParamsOf on this same text and refused it if it gave nothing.
        request.Settings.Params = *ParamsOf(options.Params);
    }
    if (options.Digits >= 0) {
        request.Digits = options.Digits;
    }
    if (!options.Notation.empty()) {
        // The check on --notation lets two words through, so whatever is not 32nds is decimal. The
        // decimal mark below is chosen in the same way; a third value in either check would need a
        // branch of its own here.
        request.Reading.Notation = options.Notation == "32nds" ? price_reader::PriceNotation::ThirtySeconds
                                                                : price_reader::PriceNotation::Decimal;
    }
    if (!options.Decimal.empty()) {
        request.Reading.Decimal =
            options.Decimal == "." ? price_reader::DecimalMark::Point : price_reader::DecimalMark::Comma;
    }
    if (!options.Columns.empty()) {
        request.Reading.Columns = price_reader::ParseColumnList(options.Columns);
    }
    // The commands run inside Reported, so their exceptions become a message and a status, while a
    // status they return passes through unchanged. The last return needs no test, since help has
    // already returned and run and live are ruled out.
    return Reported([&] {
        if (run->parsed()) {
            return RunCommand(request);
        }
        if (live->parsed()) {
            // --follow alone picks the command that watches the file; the whole request goes
            // along, so the other live options reach either one.
            return request.Follow ? FollowCommand(request) : LiveCommand(request);
        }
        return SampleCommand(sample);
    });
}

}  // namespace kdj_cli

int main(int argc, char** argv) { return kdj_cli::Main(argc, argv); }
