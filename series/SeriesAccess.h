#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

#include "series/Lookback.h"
#include "series/Numeric.h"
#include "series/SeriesRef.h"

namespace kdj {

// A series bound at the current bar, with its storage and the bar found once
// for a stretch of work that binds nothing and calls no host: a series moves
// only when a binding grows it, so the storage stays put until the next
// binding. Reads and writes through it keep the rules of SeriesAt and
// SeriesPut. The bar is 0 or more, as every binding requires.
struct SeriesSlots {
    double* Slots;
    CQZBaseData* Owner;
    std::size_t Bar;
};

// The storage of a series bound at the current bar.
// Requires: ref.Owner->CurrentBar >= 0.
// Requires: ref.Index < ref.Owner->SeriesTable.size().
// Requires: the series holds a slot for CurrentBar (it was bound at this bar).
inline SeriesSlots SlotsOf(const SeriesRef& ref) {
    assert(ref.Owner->CurrentBar >= 0 && "a series bound at a bar before bar 0");
    assert(ref.Index < ref.Owner->SeriesTable.size() && "a series position outside the record's table");
    assert(static_cast<std::size_t>(ref.Owner->CurrentBar) < ref.Owner->SeriesTable[ref.Index].size() &&
           "a series without the slot of the bar it was bound at");
    return {ref.Owner->SeriesTable[ref.Index].data(), ref.Owner, static_cast<std::size_t>(ref.Owner->CurrentBar)};
}

// Reads a series `offset` bars before the owner's CurrentBar. A negative
// offset reads nothing and gives InvalidNumeric. A reach before bar 0 gives the
// first bar's value and raises the owner's LookbackDepth to the reach.
inline double SeriesAt(const SeriesSlots& series, std::int32_t offset) {
    // A read within the series is every bar's, and one comparison finds it: a
    // negative offset, taken as unsigned, lies beyond any bar the record's
    // 32-bit CurrentBar can name.
    const auto reach = static_cast<std::size_t>(static_cast<std::uint32_t>(offset));
    if (reach <= series.Bar) [[likely]] {
        return series.Slots[series.Bar - reach];
    }
    if (offset < 0) {
        return InvalidNumeric;
    }
    RaiseLookback(*series.Owner, static_cast<std::int64_t>(reach - series.Bar));
    return series.Slots[0];
}

// Writes the current bar's slot of a series bound at the current bar.
inline void SeriesPut(const SeriesSlots& series, double value) { series.Slots[series.Bar] = value; }

// SeriesAt through the reference's record, finding the storage on each read.
// Requires: ref.Index < ref.Owner->SeriesTable.size() for an offset of 0 or more.
// Requires: the series holds a slot for CurrentBar - offset when that is 0 or more.
inline double SeriesAt(const SeriesRef& ref, std::int32_t offset) {
    if (offset < 0) {
        return InvalidNumeric;
    }
    CQZBaseData& record = *ref.Owner;
    assert(ref.Index < record.SeriesTable.size() && "a series position outside the record's table");
    const SeriesColumn& series = record.SeriesTable[ref.Index];
    const std::int64_t bar = std::int64_t{record.CurrentBar} - offset;
    if (bar >= 0) {
        assert(static_cast<std::size_t>(bar) < series.size() && "a slot past the series' end");
        return series[static_cast<std::size_t>(bar)];
    }
    RaiseLookback(record, -bar);
    return series[0];
}

// Requires: what SlotsOf requires.
inline void SeriesPut(const SeriesRef& ref, double value) { SeriesPut(SlotsOf(ref), value); }

}  // namespace kdj
