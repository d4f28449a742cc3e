#include "batch/BatchKdj.h"
#include "bench/PeerKdj.h"

namespace bench {

// With the ranges and distances in a ring, as the Python package runs it.
void RescanKdj(const PeerPrices& prices, const PeerLengths& lengths, PeerScratch& scratch, const PeerOutputs& out) {
    const auto m1 = static_cast<double>(lengths.M1);
    batch::CalculateKdj(prices, {static_cast<double>(lengths.N), m1, static_cast<double>(lengths.M2)},
                        {scratch.Range.data(), scratch.Distance.data(), batch::ScratchSlots(prices.Count, m1)}, out);
}

}  // namespace bench
