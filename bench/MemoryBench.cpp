// What a history run leaves held in the record, per bar, against the 18 x 8
// bytes its series need; and what the whole heap grew by, the host's plot sink
// included.

#include <cstddef>
#include <memory>

#include "bench/BenchSupport.h"
#include "bench/PriceData.h"

namespace bench {

#if defined(__GLIBC__)
#  include <malloc.h>
#endif

namespace {

constexpr double NeededBytesPerBar = 18 * sizeof(double);

// The storage the record's containers own: every series' reserved slots, the
// table's reserved entries and the index's tree nodes with its head (the
// host's nodes carry three links, a colour and a flag before the entry).
double RecordBytes(const CQZBaseData& record) {
    double bytes = 0.0;
    for (const SeriesColumn& series : record.SeriesTable) {
        bytes += static_cast<double>(series.capacity() * sizeof(double));
    }
    bytes += static_cast<double>(record.SeriesTable.capacity() * sizeof(SeriesColumn));
    bytes += static_cast<double>((record.SeriesIndex.size() + 1) * sizeof(SeriesIndexMap::Node));
    return bytes;
}

double HeapInUse() {
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
#else
    return 0.0;
#endif
}

void Memory(benchmark::State& state) {
    const std::size_t count = BarsArgument(state);
    double recordBytes = 0.0;
    double heapBytes = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<stand_in::HostSession>(FirstBars(count));
        const double before = HeapInUse();
        state.ResumeTiming();
        test_support::RunFrom(KdjPlugin(), *session, 0);
        state.PauseTiming();
        recordBytes = RecordBytes(session->Record());
        heapBytes = HeapInUse() - before;
        session.reset();
        state.ResumeTiming();
    }
    const auto bars = static_cast<double>(count);
    state.counters["record B/bar"] = recordBytes / bars;
    state.counters["x needed"] = recordBytes / bars / NeededBytesPerBar;
    state.counters["heap B/bar"] = heapBytes / bars;
}

}  // namespace

BENCHMARK(Memory)->ArgName("bars")->Arg(10'000)->Arg(10'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace bench
