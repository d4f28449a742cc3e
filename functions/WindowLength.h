#pragma once

#include <cstdint>

#include "series/Numeric.h"

namespace kdj {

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
