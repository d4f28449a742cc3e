#include "series/BindSeries.h"

#include <stdexcept>

namespace {

void BindFound(SeriesRef& ref, std::uint64_t position, bool declared) {
    SeriesTableArray& table = ref.Owner->SeriesTable;
    if (position >= table.size()) {
        throw std::out_of_range("series index names no series");
    }
    ref.Index = position;
    SeriesColumn& series = table[position];
    const std::int32_t bar = ref.Owner->CurrentBar;
    if (declared && !series.empty()) {
        ref.Value = series.back();
    }
    const auto wanted = static_cast<std::size_t>(bar) + 1;
    if (series.size() < wanted) {
        series.resize(wanted, ref.Value);
    }
    series[static_cast<std::size_t>(bar)] = ref.Value;
}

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

}  // namespace

SeriesRef& BindSeries(SeriesRef& ref, std::uint64_t key, bool declared) {
    if (ref.Owner == nullptr) {
        return ref;
    }
    const SeriesIndexMap& index = ref.Owner->SeriesIndex;
    const auto found = index.find(key);
    if (found != index.end()) {
        BindFound(ref, found->second, declared);
    } else {
        BindNew(ref, key);
    }
    return ref;
}

namespace {

SeriesRef Bind(CSystemFuncs& context, std::uint64_t key, double value, bool declared) {
    SeriesRef ref{value, 0, context.Record};
    BindSeries(ref, key, declared);
    return ref;
}

}  // namespace

SeriesRef BindDeclared(CSystemFuncs& context, std::uint64_t key, double initial) {
    return Bind(context, key, initial, true);
}

SeriesRef BindTemporary(CSystemFuncs& context, std::uint64_t key, double value) {
    return Bind(context, key, value, false);
}
