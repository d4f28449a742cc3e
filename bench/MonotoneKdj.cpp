#include "bench/BatchKdj.h"

#include <algorithm>
#include <vector>

namespace {

// Indices of the window's candidates for its extreme, oldest first, each one
// beyond all that follow it; a ring buffer, as the window never holds more.
class MonotoneQueue {
public:
    explicit MonotoneQueue(std::size_t capacity) : slots_(capacity + 1) {}

    // Takes bar t in and drops the bars older than `first`; the extreme of
    // the window is then values[Front()]. `beyond(a, b)`: a displaces b.
    template <class Beyond>
    void Push(const double* values, std::size_t t, std::size_t first, Beyond beyond) {
        while (size_ > 0 && !beyond(values[Back()], values[t])) {
            --size_;
        }
        slots_[(head_ + size_) % slots_.size()] = t;
        ++size_;
        while (slots_[head_] < first) {
            head_ = (head_ + 1) % slots_.size();
            --size_;
        }
    }
    std::size_t Front() const { return slots_[head_]; }

private:
    std::size_t Back() const { return slots_[(head_ + size_ - 1) % slots_.size()]; }

    std::vector<std::size_t> slots_;
    std::size_t head_ = 0;
    std::size_t size_ = 0;
};

// Index of the bar `lag` bars before t, bars before the first being the first.
std::size_t Lagged(std::size_t t, std::int64_t lag) {
    const auto back = static_cast<std::size_t>(lag);
    return t > back ? t - back : 0;
}

}  // namespace

void BatchKdj(const double* high, const double* low, const double* close, std::size_t count, std::int64_t n,
              std::int64_t m1, std::int64_t m2, double* k, double* d, double* j) {
    if (count == 0) {
        return;
    }
    const std::size_t window = std::min(static_cast<std::size_t>(n), count);
    MonotoneQueue highest(window);
    MonotoneQueue lowest(window);
    std::vector<double> range(count);
    std::vector<double> distance(count);
    double rangeSum = 0.0;
    double distanceSum = 0.0;
    double kSum = 0.0;
    for (std::size_t t = 0; t < count; ++t) {
        const std::size_t first = t + 1 >= window ? t + 1 - window : 0;
        highest.Push(high, t, first, [](double a, double b) { return a > b; });
        lowest.Push(low, t, first, [](double a, double b) { return a < b; });
        const double hh = high[highest.Front()];
        const double ll = low[lowest.Front()];
        range[t] = hh - ll;
        distance[t] = close[t] - ll;
        if (t == 0) {
            rangeSum = static_cast<double>(m1) * range[0];
            distanceSum = static_cast<double>(m1) * distance[0];
        } else {
            const std::size_t dropped = Lagged(t, m1);
            rangeSum += range[t] - range[dropped];
            distanceSum += distance[t] - distance[dropped];
        }
        k[t] = rangeSum < 1e-7 && rangeSum > -1e-7 ? 0.0 : distanceSum / rangeSum * 100.0;
        kSum = t == 0 ? static_cast<double>(m2) * k[0] : kSum + (k[t] - k[Lagged(t, m2)]);
        d[t] = kSum / static_cast<double>(m2);
        j[t] = 3.0 * k[t] - 2.0 * d[t];
    }
}
