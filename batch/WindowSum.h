#pragma once

#include <algorithm>
#include <cstdint>

#include "batch/FirstBarPast.h"
#include "functions/AddRepeatedly.h"
#include "series/Numeric.h"

namespace batch {

// The sum of a series over `length` bars, bar after bar, as the plug-in keeps
// it: while the bar is below the length (within the tolerance) the window is
// summed in full, newest term first, over RoundCount(length - 1) + 1 offsets,
// those before bar 0 adding bar 0's value; afterwards the previous sum is
// updated as (x + p) - o, o the value RoundCount(length) bars back, or the
// invalid value when that count is negative. Bar 0 has no previous sum: +0.0.
class WindowSum {
public:
    explicit WindowSum(double length)
        : summedInFull_(FirstBarPast([length](double bar) { return kdj::NumericLess(bar, length); })),
          last_(kdj::RoundCount(length - 1.0)),
          dropped_(kdj::RoundCount(length)) {}

    // The most bars back the sum reads: a ring of more slots than this holds
    // all it needs, bar 0's value among them for as long as it is read.
    std::int64_t Reach() const { return std::max<std::int64_t>({last_, dropped_, 0}); }

    // Bars 0, 1, 2, ... in turn; bar b of the series in x[b & mask], for the
    // bars from t back to t - Reach() (a mask of all ones: every bar).
    double Next(const double* x, std::uint64_t mask, std::int64_t t) {
        if (t < summedInFull_) {
            sum_ = FullSum(x, mask, t);
        } else {
            const double previous = t == 0 ? 0.0 : sum_;
            const double oldest = dropped_ < 0 ? kdj::InvalidNumeric : At(x, mask, std::max<std::int64_t>(t - dropped_, 0));
            sum_ = (At(x, mask, t) + previous) - oldest;
        }
        return sum_;
    }

private:
    static double At(const double* x, std::uint64_t mask, std::int64_t bar) {
        return x[static_cast<std::uint64_t>(bar) & mask];
    }

    // The offsets before bar 0 all add bar 0's value: one run, the same bits.
    double FullSum(const double* x, std::uint64_t mask, std::int64_t t) const {
        double total = 0.0;
        const std::int64_t inHistory = std::min<std::int64_t>(last_, t);
        for (std::int64_t offset = 0; offset <= inHistory; ++offset) {
            total = At(x, mask, t - offset) + total;
        }
        if (last_ > t) {
            total = kdj::AddRepeatedly(total, x[0], last_ - t);
        }
        return total;
    }

    std::int64_t summedInFull_;  // the bars below the length (within the tolerance)
    std::int32_t last_;
    std::int32_t dropped_;
    double sum_ = 0.0;
};

}  // namespace batch
