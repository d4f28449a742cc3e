#pragma once

#include <ostream>

namespace bench {

// Whether the batch peers compute what the plug-in publishes, on the
// benchmark's first 10^4 bars at every length a peer is timed at; a ratio against a peer that computes something
// else would mean nothing. RescanKdj must give K, D and J bit for bit at every
// bar. MonotoneKdj must too, up to the first bar where its exact extremes are
// not the plug-in's kept ones (the record's range or distance series shows
// it: a value within the tolerance took over); there they may differ only by
// the tolerance, and from there on K, D and J by what that shift explains,
// its running sums carrying another rounding. Names the first disagreement on
// `out`, and how far each peer matched bit for bit.
bool PeerAgrees(std::ostream& out);

}  // namespace bench
