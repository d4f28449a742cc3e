#include <cstddef>

#include "batch/KdjPass.h"
#include "bench/PeerKdj.h"

namespace bench {

namespace {

// Indices of the window's candidates for its extreme, oldest first, each one
// beyond all that follow it; a ring in slots the caller owns, as the window
// never holds more.
class MonotoneQueue {
public:
    MonotoneQueue(std::size_t* slots, std::size_t capacity) : slots_(slots), capacity_(capacity) {}

    // Takes bar t in and drops the bars older than `first`; the extreme of
    // the window is then values[Front()]. `beyond(a, b)`: a displaces b.
    template <class Beyond>
    void Push(const double* values, std::size_t t, std::size_t first, Beyond beyond) {
        while (size_ > 0 && !beyond(values[slots_[Wrap(head_ + size_ - 1)]], values[t])) {
            --size_;
        }
        slots_[Wrap(head_ + size_)] = t;
        ++size_;
        while (slots_[head_] < first) {
            head_ = Wrap(head_ + 1);
            --size_;
        }
    }
    std::size_t Front() const { return slots_[head_]; }

private:
    // No division: an index is never more than one lap ahead.
    std::size_t Wrap(std::size_t index) const { return index >= capacity_ ? index - capacity_ : index; }

    std::size_t* slots_;
    std::size_t capacity_;
    std::size_t head_ = 0;
    std::size_t size_ = 0;
};

class QueuedExtremes {
public:
    QueuedExtremes(const PeerPrices& prices, std::int64_t n, PeerScratch& scratch)
        : high_(prices.High),
          low_(prices.Low),
          n_(static_cast<std::size_t>(n)),
          highest_(scratch.HighestQueue.data(), scratch.HighestQueue.size()),
          lowest_(scratch.LowestQueue.data(), scratch.LowestQueue.size()) {}

    batch::BarExtremes Next(std::int64_t bar) {
        const auto t = static_cast<std::size_t>(bar);
        const std::size_t first = t + 1 >= n_ ? t + 1 - n_ : 0;
        highest_.Push(high_, t, first, [](double a, double b) { return a > b; });
        lowest_.Push(low_, t, first, [](double a, double b) { return a < b; });
        return {high_[highest_.Front()], low_[lowest_.Front()]};
    }

private:
    const double* high_;
    const double* low_;
    std::size_t n_;
    MonotoneQueue highest_;
    MonotoneQueue lowest_;
};

}  // namespace

void MonotoneKdj(const PeerPrices& prices, const PeerLengths& lengths, PeerScratch& scratch, const PeerOutputs& out) {
    batch::KdjPass pass(
        prices, {static_cast<double>(lengths.N), static_cast<double>(lengths.M1), static_cast<double>(lengths.M2)},
        {scratch.Range.data(), scratch.Distance.data(), prices.Count}, out);
    QueuedExtremes extremes(prices, lengths.N, scratch);
    pass.CalculateUpTo(prices.Count, extremes);
}

}  // namespace bench
