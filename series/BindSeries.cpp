#include "series/BindSeries.h"

#include <utility>

#include "host/HostFailures.h"

namespace kdj {

namespace detail {

std::uint64_t BindNew(CQZBaseData& record, std::uint64_t key, double value) {
    SeriesColumn series;
    if (record.BarCount > 0) {
        series.reserve(static_cast<std::size_t>(record.BarCount));
    }
    series.assign(static_cast<std::size_t>(record.CurrentBar) + 1, value);

    // A key may only stand in the index while its series stands in the table:
    // the series goes in first and comes out again when the key cannot follow.
    // (The index only ever grows: the host's map is never asked to erase.)
    const std::uint64_t position = record.SeriesTable.size();
    record.SeriesTable.push_back(std::move(series));
    try {
        record.SeriesIndex.emplace(key, position);
    } catch (...) {
        record.SeriesTable.pop_back();
        throw;
    }
    return position;
}

const std::uint64_t* FindPosition(const SeriesIndexMap& index, std::uint64_t key) { return index.find_value(key); }

void Extend(SeriesColumn& series, std::size_t bar, double value) {
    if (series.size() == bar) {
        series.push_back(value);  // the next bar: one slot
    } else {
        series.resize(bar + 1, value);
    }
}

void RefusePosition() { host_std::RaiseOutOfRange("series index names no series"); }

}  // namespace detail

}  // namespace kdj
