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
// (called for t = 0, 1, ... in turn, each call's extremes carrying on from the
// last call's). It can stop after any bar and carry on from there.
class KdjPass {
public:
    KdjPass(const KdjPrices& prices, const KdjLengths& lengths, const KdjScratch& scratch, const KdjOutputs& out)
        : prices_(prices),
          m2_(lengths.M2),
          scratch_(scratch),
          mask_(MaskOf(scratch.Slots, prices.Count)),
          out_(out),
          rangeSum_(lengths.M1),
          distanceSum_(lengths.M1),
          kSum_(lengths.M2) {}

    // Calculates the bars from the first not yet calculated up to `end`,
    // excluded (at most the bar count). The extremes may be read from the
    // outputs K and D of the bar, which it writes after.
    template <class Extremes>
    void CalculateUpTo(std::size_t end, Extremes& kept) {
        end = end < prices_.Count ? end : prices_.Count;
        // The running state in locals for the loop: kept in members, every
        // store through an output pointer, which may alias a member double,
        // would make the compiler read it all again.
        const KdjPrices prices = prices_;
        const KdjScratch scratch = scratch_;
        const std::uint64_t mask = mask_;
        const KdjOutputs out = out_;
        const double m2 = m2_;
        Extremes extremes = kept;
        WindowSum rangeSum = rangeSum_;
        WindowSum distanceSum = distanceSum_;
        WindowSum kSum = kSum_;
        for (std::size_t bar = done_; bar < end; ++bar) {
            const auto t = static_cast<std::int64_t>(bar);
            const auto [highest, lowest] = extremes.Next(t);
            scratch.Range[bar & mask] = highest - lowest;
            scratch.Distance[bar & mask] = prices.Close[bar] - lowest;
            const double ranges = rangeSum.Next(scratch.Range, mask, t);
            const double distances = distanceSum.Next(scratch.Distance, mask, t);
            // The zero test on the sum of ranges is the only guard of the division.
            const double k = kdj::NumericEqual(ranges, 0.0) ? 0.0 : (distances / ranges) * 100.0;
            out.K[bar] = k;
            // D divides by M2 as it stands, whole or not.
            const double d = kSum.Next(out.K, ~std::uint64_t{0}, t) / m2;
            out.D[bar] = d;
            out.J[bar] = k * 3.0 - d * 2.0;
        }
        kept = extremes;
        rangeSum_ = rangeSum;
        distanceSum_ = distanceSum;
        kSum_ = kSum;
        done_ = end > done_ ? end : done_;
    }

    std::size_t Calculated() const { return done_; }

private:
    // A ring's slots are a power of two; one slot a bar takes every index.
    static std::uint64_t MaskOf(std::size_t slots, std::size_t count) {
        return slots < count ? slots - 1 : ~std::uint64_t{0};
    }

    KdjPrices prices_;
    double m2_;
    KdjScratch scratch_;
    std::uint64_t mask_;  // slot of bar b: b & mask_
    KdjOutputs out_;
    WindowSum rangeSum_;
    WindowSum distanceSum_;
    WindowSum kSum_;
    std::size_t done_ = 0;
};

}  // namespace batch
