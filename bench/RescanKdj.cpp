#include "batch/BatchKdj.h"
#include "bench/PeerKdj.h"

namespace bench {

void RescanKdj(const PeerPrices& prices, const PeerLengths& lengths, PeerScratch& scratch, const PeerOutputs& out) {
    batch::CalculateKdj(prices,
                        {static_cast<double>(lengths.N), static_cast<double>(lengths.M1), static_cast<double>(lengths.M2)},
                        {scratch.Range.data(), scratch.Distance.data()}, out);
}

}  // namespace bench
