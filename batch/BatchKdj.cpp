#include "batch/BatchKdj.h"

#include <bit>
#include <cstdint>

#include "batch/KdjPass.h"
#include "batch/KeptExtreme.h"

namespace batch {

namespace {

class KeptExtremes {
public:
    KeptExtremes(const KdjPrices& prices, double n) : high_(prices.High), low_(prices.Low), highest_(n), lowest_(n) {}

    BarExtremes Next(std::int64_t t) { return {highest_.Next(high_, t), lowest_.Next(low_, t)}; }

private:
    const double* high_;
    const double* low_;
    KeptExtreme<true> highest_;
    KeptExtreme<false> lowest_;
};

}  // namespace

std::size_t ScratchSlots(std::size_t count, double m1) {
    constexpr std::int64_t LongestRing = 1 << 16;
    const std::int64_t reach = WindowSum(m1).Reach();
    if (reach >= LongestRing) {
        return count;
    }
    const std::size_t ring = std::bit_ceil(static_cast<std::size_t>(reach) + 1);
    return ring < count ? ring : count;
}

struct KdjRun::Pass : KdjPass<KeptExtremes> {
    using KdjPass<KeptExtremes>::KdjPass;
};

KdjRun::KdjRun(const KdjPrices& prices, const KdjLengths& lengths, const KdjScratch& scratch, const KdjOutputs& out)
    : pass_(std::make_unique<Pass>(prices, lengths, scratch, out, KeptExtremes(prices, lengths.N))) {}

KdjRun::~KdjRun() = default;

void KdjRun::CalculateUpTo(std::size_t end) { pass_->CalculateUpTo(end); }

std::size_t KdjRun::Calculated() const { return pass_->Calculated(); }

void CalculateKdj(const KdjPrices& prices, const KdjLengths& lengths, const KdjScratch& scratch,
                  const KdjOutputs& out) {
    KdjPass<KeptExtremes> pass(prices, lengths, scratch, out, KeptExtremes(prices, lengths.N));
    pass.CalculateUpTo(prices.Count);
}

}  // namespace batch
