#pragma once

#include "host/CQZBaseData.h"

struct KdjParameters {
    double N;
    double M1;
    double M2;
};

inline constexpr KdjParameters DefaultParameters{14.0, 3.0, 3.0};

// N, M1 and M2 from the values of parameter records 0, 1 and 2, as they stand;
// a record that the array does not hold gives its default.
KdjParameters ReadParameters(const CQZBaseData& record);
