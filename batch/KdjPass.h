#pragma once

#include <cstddef>
#include <cstdint>

#include "batch/KdjArrays.h"
#include "batch/WindowSum.h"
#include "series/Numeric.h"

namespace batch {

// What a bar's extremes give: its highest high and lowest low.
struct BarExtremes {
    double Highest;
    double Lowest;
};

// K, D and J bar after bar, with the plug-in's arithmetic operation by
// operation, each bar's highest high and lowest low from `extremes.Next(t)`
// (called for t = 0, 1, ... in turn). It can stop after any bar and carry on
// from there.
template <class Extremes>
class KdjPass {
public:
    KdjPass(const KdjPrices& prices, const KdjLengths& lengths, const KdjScratch& scratch, const KdjOutputs& out,
            Extremes extremes)
        : prices_(prices),
          m2_(lengths.M2),
          scratch_(scratch),
          out_(out),
          extremes_(extremes),
          rangeSum_(lengths.M1),
          distanceSum_(lengths.M1),
          kSum_(lengths.M2) {}

    // Calculates the bars from the first not yet calculated up to `end`,
    // excluded (at most the bar count).
    void CalculateUpTo(std::size_t end) {
        end = end < prices_.Count ? end : prices_.Count;
        for (; done_ < end; ++done_) {
            const auto t = static_cast<std::int64_t>(done_);
            const auto [highest, lowest] = extremes_.Next(t);
            scratch_.Range[done_] = highest - lowest;
            scratch_.Distance[done_] = prices_.Close[done_] - lowest;
            const double rangeSum = rangeSum_.Next(scratch_.Range, t);
            const double distanceSum = distanceSum_.Next(scratch_.Distance, t);
            // The zero test on the sum of ranges is the only guard of the division.
            const double k = kdj::NumericEqual(rangeSum, 0.0) ? 0.0 : (distanceSum / rangeSum) * 100.0;
            out_.K[done_] = k;
            // D divides by M2 as it stands, whole or not.
            const double d = kSum_.Next(out_.K, t) / m2_;
            out_.D[done_] = d;
            out_.J[done_] = k * 3.0 - d * 2.0;
        }
    }

    std::size_t Calculated() const { return done_; }

private:
    KdjPrices prices_;
    double m2_;
    KdjScratch scratch_;
    KdjOutputs out_;
    Extremes extremes_;
    WindowSum rangeSum_;
    WindowSum distanceSum_;
    WindowSum kSum_;
    std::size_t done_ = 0;
};

}  // namespace batch
