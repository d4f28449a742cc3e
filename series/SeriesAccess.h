#pragma once

#include <cassert>
#include <cstdint>

#include "series/Lookback.h"
#include "series/Numeric.h"
#include "series/SeriesRef.h"

namespace kdj {

// Reads a bound series `offset` bars before the owner's CurrentBar. A negative
// offset reads nothing and gives InvalidNumeric. A reach before bar 0 gives the
// first bar's value and raises the owner's LookbackDepth to the reach.
inline double SeriesAt(const SeriesRef& ref, std::int32_t offset) {
    if (offset < 0) {
        return InvalidNumeric;
    }
    CQZBaseData& record = *ref.Owner;
    const SeriesColumn& series = record.SeriesTable[ref.Index];
    const std::int64_t bar = std::int64_t{record.CurrentBar} - offset;
    if (bar >= 0) {
        return series[static_cast<std::size_t>(bar)];
    }
    RaiseLookback(record, -bar);
    return series[0];
}

// Writes the current bar's slot of a series bound at the current bar.
inline void SeriesPut(const SeriesRef& ref, double value) {
    CQZBaseData& record = *ref.Owner;
    assert(record.CurrentBar >= 0 && "a store at a bar before bar 0");
    record.SeriesTable[ref.Index][static_cast<std::size_t>(record.CurrentBar)] = value;
}

}  // namespace kdj
