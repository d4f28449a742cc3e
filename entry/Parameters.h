#pragma once

#include <cstddef>

#include "host/CQZBaseData.h"

namespace kdj {

struct KdjParameters {
    double N;
    double M1;
    double M2;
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
// reads nothing at all.
inline KdjParameters ReadParameters(const CQZBaseData& record, std::size_t held) {
    KdjParameters parameters = DefaultParameters;
    double* const slots[] = {&parameters.N, &parameters.M1, &parameters.M2};
    for (std::size_t i = 0; i < held && i < 3; ++i) {
        *slots[i] = record.ParamsFirst[i].Value;
    }
    return parameters;
}

}  // namespace kdj
