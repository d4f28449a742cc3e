// kdj run on a two-million-bar file of one-minute bars, against what it cannot
// do without: reading the file's bytes and the plug-in's history run over its
// bars. scripts/bench-kdj gives the ratio and kdj's peak memory per bar.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "kdj/calculation/IndicatorRun.h"
#include "kdj/output/OutputFile.h"
#include "price_reader/PriceFile.h"
#include "sample_prices/SampleSeries.h"
#include "stand_in_host/application/PluginLibrary.h"

namespace bench {

namespace {

constexpr std::int32_t Bars = 2'000'000;

std::filesystem::path Folder() { return std::filesystem::temp_directory_path(); }

// The sample of `kdj sample --bars 2000000 --interval 1m --seed 7`, written once.
const std::string& MinuteFile() {
    static const std::string path = [] {
        const std::string file = (Folder() / "kdj-bench-2m-minutes.csv").string();
        sample_prices::SampleSettings settings;
        settings.Bars = Bars;
        settings.Seed = 7;
        settings.Interval = sample_prices::SampleInterval::Minute;
        kdj_cli::WriteFileWhole(file, sample_prices::FormatSampleCsv(sample_prices::SampleSeries(settings), true));
        return file;
    }();
    return path;
}

void SetBars(benchmark::State& state) {
    state.counters["per bar"] = benchmark::Counter(Bars, benchmark::Counter::kIsIterationInvariantRate |
                                                             benchmark::Counter::kInvert);
}

// The file's bytes into memory, as a program that reads it whole must.
void KdjFileRead(benchmark::State& state) {
    const std::string& path = MinuteFile();
    const auto size = static_cast<std::size_t>(std::filesystem::file_size(path));
    for (auto _ : state) {
        std::ifstream stream(path, std::ios::binary);
        std::string bytes(size, '\0');
        stream.read(bytes.data(), static_cast<std::streamsize>(size));
        benchmark::DoNotOptimize(bytes.data());
    }
    SetBars(state);
}

// One Execute over every bar on a fresh record, as kdj run makes it.
void KdjFileHistory(benchmark::State& state) {
    const price_reader::PriceFile prices = price_reader::ReadPriceFile(MinuteFile(), price_reader::ReadOptions{});
    const stand_in::PluginLibrary plugin(stand_in::PluginLibrary::BesideExecutable());
    for (auto _ : state) {
        const std::unique_ptr<stand_in::HostSession> session =
            kdj_cli::RunIndicator(plugin, prices, kdj_cli::RunSettings{});
        benchmark::DoNotOptimize(session.get());
    }
    SetBars(state);
}

// kdj run FILE --out TABLE as a user runs it, the program started and ended
// each time: read, checked, calculated, written.
void KdjFileRun(benchmark::State& state) {
    const std::string table = (Folder() / "kdj-bench-2m-minutes-table.csv").string();
    const std::string command = std::string("'") + KDJ_PROGRAM + "' run '" + MinuteFile() + "' --out '" + table + "'";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("kdj run failed");
            break;
        }
    }
    std::filesystem::remove(table);
    SetBars(state);
}

BENCHMARK(KdjFileRead)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(KdjFileHistory)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(KdjFileRun)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

}  // namespace bench
