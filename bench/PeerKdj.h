#pragma once

#include <cstddef>
#include <cstdint>

// The batch peer: KDJ over whole plain arrays in one pass, the way a batch
// indicator library computes it. Highest and lowest come from monotone queues,
// the sums and the average from running sums, and bars before the first count
// as copies of it, as in the plug-in. n, m1 and m2 are whole lengths of 1 or
// more. Fills k, d and j with `count` values each.
void BatchKdj(const double* high, const double* low, const double* close, std::size_t count, std::int64_t n,
              std::int64_t m1, std::int64_t m2, double* k, double* d, double* j);

// The fewest bars before the last one that its K, D and J depend on, plus the
// last one: a batch over this many bars gives the last bar's values.
constexpr std::int64_t BatchWindow(std::int64_t n, std::int64_t m1, std::int64_t m2) { return n + m1 + m2 - 2; }
