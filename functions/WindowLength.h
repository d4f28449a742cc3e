#pragma once

#include <cstdint>

#include "series/Numeric.h"

namespace kdj {

// The window functions, one to a file in this folder (SummationFC, AverageFC,
// ExtremesFC, HighestFC, LowestFC), are series functions that calculate
// incrementally, which their suffix FC marks: a bar's value is worked out
// from what the call kept in the record's series at the bars before, under
// the call's key, and the window is scanned whole only where that cannot
// tell.

// A window's length as a function takes it: the value, which the bar is held
// against with the tolerance relations, and its whole count, made where the
// length is made. Lengths read once a bar are counted once a bar, however many
// functions take them, and a length known when the plug-in is compiled (the
// defaults) is counted by the compiler.
struct WindowLength {
    constexpr WindowLength(double value) : Value(value), Count(RoundCount(value)) {}  // NOLINT: a length is a double

    double Value;
    std::int32_t Count;
};

}  // namespace kdj
