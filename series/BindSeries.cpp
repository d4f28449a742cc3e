#include "series/BindSeries.h"

#include <stdexcept>
#include <utility>

namespace bind_detail {

void BindNew(SeriesRef& ref, std::uint64_t key) {
    CQZBaseData& record = *ref.Owner;
    SeriesColumn series;
    if (record.BarCount > 0) {
        series.reserve(static_cast<std::size_t>(record.BarCount));
    }
    series.assign(static_cast<std::size_t>(record.CurrentBar) + 1, ref.Value);

    // The series must be in the table for as long as its key is in the index,
    // so a failure on the way takes the key out again.
    const std::uint64_t position = record.SeriesTable.size();
    const auto entry = record.SeriesIndex.emplace(key, position).first;
    try {
        record.SeriesTable.push_back(std::move(series));
    } catch (...) {
        record.SeriesIndex.erase(entry);
        throw;
    }
    ref.Index = position;
}

const std::uint64_t* FindPosition(const SeriesIndexMap& index, std::uint64_t key) {
    const auto found = index.find(key);
    return found == index.end() ? nullptr : &found->second;
}

void RefusePosition() { throw std::out_of_range("series index names no series"); }

}  // namespace bind_detail
