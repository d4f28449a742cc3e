#pragma once

#include <cstddef>
#include <memory>

#include "batch/KdjArrays.h"

namespace batch {

// The plug-in's K, D and J over whole arrays, as the plug-in publishes them
// for a history calculated from bar 0 on a fresh record with the gate open:
// the same sums in the same order, the extremes kept and rescanned as it
// keeps them, every double length taken as it takes it. A bar costs what it
// costs the plug-in's formula without the host: constant, except while a
// window is longer than the bars so far and on the bars whose kept extreme
// leaves its window, which scan it. A call of many bars keeps the extremes in
// stretches on up to four threads, fewer while the process's other calls
// keep the processors busy; the bits are those of one bar after another.
class KdjRun {
public:
    KdjRun(const KdjPrices& prices, const KdjLengths& lengths, const KdjScratch& scratch, const KdjOutputs& out);
    ~KdjRun();
    KdjRun(const KdjRun&) = delete;
    KdjRun& operator=(const KdjRun&) = delete;

    // Calculates the bars from the first not yet calculated up to `end`,
    // excluded (at most the bar count): a run can stop after any bar and a
    // later call carries on where it stopped, with the same bits.
    void CalculateUpTo(std::size_t end);
    std::size_t Calculated() const;

private:
    struct Pass;
    std::unique_ptr<Pass> pass_;
};

// All bars at once.
void CalculateKdj(const KdjPrices& prices, const KdjLengths& lengths, const KdjScratch& scratch,
                  const KdjOutputs& out);

}  // namespace batch
