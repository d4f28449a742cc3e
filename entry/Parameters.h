#pragma once

#include <cstddef>

#include "functions/WindowLength.h"
#include "host/CQZBaseData.h"

namespace kdj {

// The sums' lengths counted as they are read, once a bar; the extremes count
// theirs only when they scan.
struct KdjParameters {
    double N;
    WindowLength M1;
    WindowLength M2;
};

inline constexpr KdjParameters DefaultParameters{14.0, 3.0, 3.0};

// How many whole parameter records the host's array holds, counted from its
// two addresses; an end before the start, or no start at all, holds none.
std::size_t CountParameterRecords(const CQZBaseData& record);

// N, M1 and M2 from the values of parameter records 0, 1 and 2 as they stand,
// read afresh from Params (first); a record beyond the `held` ones keeps its
// default, so a short array is never read past its end and an empty one is
// not read at all.
// Inline: every bar reads them, and a call without parameter records then
// reads and counts nothing at all.
inline KdjParameters ReadParameters(const CQZBaseData& record, std::size_t held) {
    KdjParameters parameters = DefaultParameters;
    if (held > 0) {
        parameters.N = record.ParamsFirst[0].Value;
    }
    if (held > 1) {
        parameters.M1 = record.ParamsFirst[1].Value;
    }
    if (held > 2) {
        parameters.M2 = record.ParamsFirst[2].Value;
    }
    return parameters;
}

}  // namespace kdj
