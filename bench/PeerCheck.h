#pragma once

#include <ostream>

// Whether the batch peer computes what the plug-in publishes (to within the
// rounding of its running sums) on the benchmark's first 10^4 bars; a ratio
// against a peer that computes something else would mean nothing. Names the
// first disagreement on `out`.
bool PeerAgrees(std::ostream& out);
