#include "batch/BatchKdj.h"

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
