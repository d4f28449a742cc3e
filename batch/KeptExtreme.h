#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

#include "batch/ClearScan.h"
#include "batch/DoublePair.h"
#include "batch/FirstBarPast.h"
#include "series/Numeric.h"

namespace batch {

// The highest (or lowest) value over `length` bars as the plug-in keeps it:
// one extreme and its offset from the bar. The window is scanned while the
// bar is within length - 1 (the tolerance applied) and when the kept extreme's
// offset equals length - 1; otherwise the bar's value takes over on a tie
// within 1e-7 or the kept one is carried a bar further back. At bar 0 the
// kept extreme is the bar's own value at offset 0, as the plug-in's slots
// hold it before the bar is decided.
template <bool Highest>
class KeptExtreme {
public:
    // What is kept after a bar, all that the next bars depend on.
    struct Kept {
        double Value;
        std::int64_t Offset;

        bool operator==(const Kept& other) const {
            return std::bit_cast<std::uint64_t>(Value) == std::bit_cast<std::uint64_t>(other.Value) &&
                   Offset == other.Offset;
        }
    };

    // NumericLessEqual(bar, last) holds on the first bars and on none after:
    // within its range it fails only where bar - last is exactly -1e-7, which
    // it never is (last = length - 1 is a multiple of 2^-53 near a bar of 0 and
    // bar - last a multiple of last's grid near any other, 1e-7 neither).
    explicit KeptExtreme(double length)
        : scannedInFull_(FirstBarPast([last = length - 1.0](double bar) { return kdj::NumericLessEqual(bar, last); })),
          leavingOffset_(LeavingOffset(length - 1.0)),
          count_(kdj::RoundCount(length - 1.0)) {}

    // Bars 0, 1, 2, ... in turn; x holds bars 0 to t.
    double Next(const double* x, std::int64_t t) {
        if (t == 0) {
            value_ = x[0];
            offset_ = 0;
        }
        if (t < scannedInFull_ || offset_ == leavingOffset_) {
            const Kept kept = Rescan(x, t, count_);
            value_ = kept.Value;
            offset_ = kept.Offset;
        } else {
            TakeOverOrCarry(x[t]);
        }
        return value_;
    }

    Kept State() const { return {value_, offset_}; }

    // The first bar from which a stretch of bars can be calculated without
    // the bars before it, from a guess of what is kept after its first bar:
    // the window's scan, which is what is kept wherever the window's extreme
    // has been clear since it came in. -1 where there is none: a kept extreme
    // that never leaves its window (a length not whole) may be one long gone.
    std::int64_t FirstGuessBar() const {
        return leavingOffset_ < 0 ? -1 : std::max<std::int64_t>({scannedInFull_, std::int64_t{count_}, 1});
    }

    // The guess at bar t (from FirstGuessBar() on): a scan of its window.
    double GuessAt(const double* x, std::int64_t t) {
        const Kept kept = Rescan(x, t, count_);
        value_ = kept.Value;
        offset_ = kept.Offset;
        return value_;
    }

private:
    // The whole offset within the tolerance of `last`, which a kept extreme
    // reaches as it leaves the window; -1, which no offset is, when there is
    // none.
    static std::int64_t LeavingOffset(double last) {
        constexpr double Farthest = 9007199254740992.0;  // 2^53: offsets beyond are not whole doubles
        if (!(last > -1.0 && last < Farthest)) {
            return -1;
        }
        const auto below = static_cast<std::int64_t>(last);
        for (const std::int64_t offset : {below, below + 1}) {
            if (offset >= 0 && kdj::NumericEqual(static_cast<double>(offset), last)) {
                return offset;
            }
        }
        return -1;
    }

    // Whether the bar's value takes over the kept extreme is as good as
    // random on prices: chosen without a branch, it is never mispredicted.
    // The comparison and the choice stay in the floating-point registers: the
    // kept value's chain from bar to bar is a subtraction, a comparison and a
    // blend.
    void TakeOverOrCarry(double value) {
        const DoublePair bar = BothLanes(value);
        const DoublePair kept = BothLanes(value_);
        const DoublePair d = bar - kept;
        PairMask taken;
        if constexpr (Highest) {  // NumericGreaterEqual
            taken = MaskOf(d >= BothLanes(-kdj::NumericEpsilon));
        } else {  // NumericLessEqual: below the tolerance, but not at exactly -1e-7
            taken = MaskOf(d < BothLanes(kdj::NumericEpsilon)) & MaskOf(d != BothLanes(-kdj::NumericEpsilon));
        }
        value_ = Select(taken, bar, kept)[0];
        offset_ = (offset_ + 1) & ~taken[0];
    }

    // NumericGreater in two comparisons where it makes three: true from 1e-7
    // on, at exactly -1e-7 and for NaN, as its table of outcomes has it.
    static bool Beyond(double a, double b) {
        if constexpr (Highest) {
            const double d = a - b;
            return !(d < kdj::NumericEpsilon) || d == -kdj::NumericEpsilon;
        } else {
            return kdj::NumericLess(a, b);
        }
    }
    // Out of line, so that the bar's loop keeps its state in registers. A
    // short window within the history whose extreme is clear is found
    // without the scan's chain of comparisons; any other is scanned: in a
    // long one the new extremes are few, the scan's branches well predicted,
    // and the passes' chain of choices through the window costs more.
    [[gnu::noinline]] static Kept Rescan(const double* x, std::int64_t t, std::int64_t count) {
        constexpr std::int64_t LongestClear = 32;
        if (count > 0 && count <= t && count <= LongestClear) {
            const std::int64_t oldest = t - count;
            const std::int64_t index = ClearExtreme<Highest>(x + oldest, count + 1);
            if (index >= 0) {
                return {x[oldest + index], count - index};
            }
        }
        return Scan(x, t, count);
    }

    // Newest first, an older value taking over only beyond the tolerance. The
    // offsets before bar 0 read bar 0's value: the first compares it, the next
    // compares it with itself, and only a value that beats itself (NaN or an
    // infinity in the highest) goes on taking over, down to the deepest.
    static Kept Scan(const double* x, std::int64_t t, std::int64_t count) {
        Kept kept{x[t], 0};
        const std::int64_t inHistory = std::min(count, t);
        // A branch here: the new extremes of a scan are few, and a chain of
        // selections through the window costs more than their mispredictions.
        for (std::int64_t i = 1; i <= inHistory; ++i) {
            if (Beyond(x[t - i], kept.Value)) {
                kept = {x[t - i], i};
            }
        }
        if (count > t && Beyond(x[0], kept.Value)) {
            kept = {x[0], count > t + 1 && Beyond(x[0], x[0]) ? count : t + 1};
        }
        return kept;
    }

    std::int64_t scannedInFull_;  // the bars within length - 1 (the tolerance applied)
    std::int64_t leavingOffset_;
    std::int32_t count_;
    double value_ = 0.0;
    std::int64_t offset_ = 0;
};

}  // namespace batch
