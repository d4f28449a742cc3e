#include "batch/BatchKdj.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>

#include "batch/ExtremesInSegments.h"
#include "batch/KdjPass.h"
#include "batch/KeptExtremes.h"
#include "threads/Parallel.h"

namespace batch {

namespace {

// The extremes take some three quarters of a bar's time, the sums the rest:
// a long call keeps its extremes in stretches on several threads, into the
// outputs K and D, before the sums read them back. A stretch has at least
// this many bars (below, starting a thread costs more than it saves), and a
// call uses at most MostThreads, beyond which the sums' own pass, which no
// thread shares, is most of the time.
constexpr std::size_t StretchBars = 1 << 15;
constexpr std::size_t MostThreads = 4;

// The threads at work in the calls of this process that share theirs, their
// callers among them: a call takes more threads only while they stay within
// the processors, so that callers that already run many calculations at once
// are given no more threads than the machine has.
std::atomic<std::size_t> busyThreads{0};

class ThreadShare {
public:
    explicit ThreadShare(std::size_t wanted) {
        const std::size_t workers = threads::WorkerCount();
        const std::size_t before = busyThreads.fetch_add(wanted);
        granted_ = std::clamp<std::size_t>(workers - std::min(before, workers), 1, wanted);
        busyThreads.fetch_sub(wanted - granted_);
    }
    ~ThreadShare() { busyThreads.fetch_sub(granted_); }
    ThreadShare(const ThreadShare&) = delete;
    ThreadShare& operator=(const ThreadShare&) = delete;

    std::size_t Granted() const { return granted_; }

private:
    std::size_t granted_;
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

namespace {

// Bars up to `end` of a pass and its extremes; no allocation, unless the
// extremes are shared among threads.
void CalculateUpTo(KdjPass& sums, KeptExtremes& extremes, const KdjOutputs& out, std::size_t end) {
    const std::size_t begin = sums.Calculated();
    const std::size_t stretches = std::min((end - std::min(begin, end)) / StretchBars, MostThreads);
    if (stretches > 1) {
        const ThreadShare share(stretches);
        const std::size_t granted = share.Granted();
        const std::int64_t firstGuess = extremes.Highest.FirstGuessBar();
        if (granted > 1 && firstGuess >= 0 &&
            SegmentStart(begin, end, granted, 1) >= static_cast<std::size_t>(firstGuess)) {
            KeepInSegments(extremes, begin, end, granted, out.K, out.D);
            KeptBefore kept{out.K, out.D};
            sums.CalculateUpTo(end, kept);
            return;
        }
    }
    sums.CalculateUpTo(end, extremes);
}

}  // namespace

struct KdjRun::Pass {
    Pass(const KdjPrices& prices, const KdjLengths& lengths, const KdjScratch& scratch, const KdjOutputs& out)
        : Count(prices.Count), Out(out), Sums(prices, lengths, scratch, out), Extremes(prices, lengths.N) {}

    std::size_t Count;
    KdjOutputs Out;
    KdjPass Sums;
    KeptExtremes Extremes;
};

KdjRun::KdjRun(const KdjPrices& prices, const KdjLengths& lengths, const KdjScratch& scratch, const KdjOutputs& out)
    : pass_(std::make_unique<Pass>(prices, lengths, scratch, out)) {}

KdjRun::~KdjRun() = default;

void KdjRun::CalculateUpTo(std::size_t end) {
    Pass& pass = *pass_;
    batch::CalculateUpTo(pass.Sums, pass.Extremes, pass.Out, std::min(end, pass.Count));
}

std::size_t KdjRun::Calculated() const { return pass_->Sums.Calculated(); }

void CalculateKdj(const KdjPrices& prices, const KdjLengths& lengths, const KdjScratch& scratch,
                  const KdjOutputs& out) {
    KdjPass sums(prices, lengths, scratch, out);
    KeptExtremes extremes(prices, lengths.N);
    CalculateUpTo(sums, extremes, out, prices.Count);
}

}  // namespace batch
