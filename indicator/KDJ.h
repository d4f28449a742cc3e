#pragma once

#include "functions/WindowLength.h"
#include "host/CSystemFuncs.h"
#include "indicator/PlotNames.h"

namespace kdj {

// One bar of the KDJ stochastic at the record's CurrentBar (0 or more): the
// highest high and lowest low over n bars, K from the sums of m1 ranges and
// closes above the low, D the m2-bar average of K, J = 3K - 2D, published as
// "K", "D", "J" with the levels "Ref1" (20) and "Ref2" (80), under `names`.
void KDJ(CSystemFuncs& context, double n, WindowLength m1, WindowLength m2, const PlotNames& names);

}  // namespace kdj
