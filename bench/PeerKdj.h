#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "batch/KdjArrays.h"

namespace bench {

// The batch peers: KDJ over whole plain arrays in one pass, the way a batch
// indicator library computes it, with the plug-in's arithmetic operation by
// operation. They differ only in how a bar's highest high and lowest low are
// found:
// - MonotoneKdj keeps the window's candidates in monotone queues and takes the
//   exact extreme;
// - RescanKdj keeps one extreme and its offset, as the plug-in does, and scans
//   the window again when the kept one leaves it: the batch kernel (batch/).
// The plug-in's kept extreme admits the newest value within 1e-7 of it, so
// only RescanKdj gives its bits on every input; MonotoneKdj gives them
// wherever no two values of a window lie within 1e-7 of each other without
// being equal.
//
// Bars before the first count as copies of it; the window sums of the first
// bars add the whole window, newest term first, as the plug-in does. n, m1
// and m2 are whole lengths from 1 to 2^31 - 1.

using PeerPrices = batch::KdjPrices;

struct PeerLengths {
    std::int64_t N;
    std::int64_t M1;
    std::int64_t M2;
};

inline constexpr PeerLengths DefaultLengths{14, 3, 3};

// Room for `Count` values each.
using PeerOutputs = batch::KdjOutputs;

// What a peer works in beside its inputs and outputs, made once for up to
// `bars` bars and windows of `n` bars, outside any timed loop, so that a call
// allocates nothing.
struct PeerScratch {
    PeerScratch(std::size_t bars, std::int64_t n)
        : Range(bars), Distance(bars), HighestQueue(QueueSlots(bars, n)), LowestQueue(QueueSlots(bars, n)) {}

    // A queue holds the window and, for a moment, the bar that comes in.
    static std::size_t QueueSlots(std::size_t bars, std::int64_t n) {
        return std::min(static_cast<std::size_t>(n), bars) + 1;
    }

    std::vector<double> Range;      // HH - LL of each bar
    std::vector<double> Distance;   // close - LL of each bar
    std::vector<std::size_t> HighestQueue;  // MonotoneKdj's candidates
    std::vector<std::size_t> LowestQueue;
};

// The scratch must have been made for at least prices.Count bars and lengths.N.
void MonotoneKdj(const PeerPrices& prices, const PeerLengths& lengths, PeerScratch& scratch, const PeerOutputs& out);
void RescanKdj(const PeerPrices& prices, const PeerLengths& lengths, PeerScratch& scratch, const PeerOutputs& out);
using PeerFunction = void (*)(const PeerPrices&, const PeerLengths&, PeerScratch&, const PeerOutputs&);

// The fewest bars before the last one that its K, D and J depend on, plus the
// last one: a batch over this many bars gives the last bar's values.
constexpr std::int64_t BatchWindow(std::int64_t n, std::int64_t m1, std::int64_t m2) { return n + m1 + m2 - 2; }

}  // namespace bench
