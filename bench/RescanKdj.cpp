#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "bench/PeerKdj.h"
#include "bench/PeerPass.h"
#include "series/Numeric.h"

namespace bench {

namespace {

// One kept extreme and its offset from the bar, as the plug-in keeps them:
// the window is scanned over the first bars and when the kept extreme has
// reached the window's oldest bar; otherwise the bar's value takes over on a
// tie (within 1e-7) or the kept one is carried a bar further back.
template <bool Highest>
class KeptExtreme {
public:
    double Next(const double* x, std::size_t t, std::int64_t last) {
        const auto bar = static_cast<std::int64_t>(t);
        if (bar <= last || offset_ == last) {
            Scan(x, t, last);
        } else if (Stays(x[t], value_)) {
            value_ = x[t];
            offset_ = 0;
        } else {
            ++offset_;
        }
        return value_;
    }

private:
    static bool Beyond(double a, double b) { return Highest ? kdj::NumericGreater(a, b) : kdj::NumericLess(a, b); }
    static bool Stays(double a, double b) {
        return Highest ? kdj::NumericGreaterEqual(a, b) : kdj::NumericLessEqual(a, b);
    }

    // Newest first, an older value taking over only beyond the tolerance. The
    // offsets before bar 0 read bar 0's value: the first compares it, the next
    // compares it with itself, and only a value that beats itself (NaN) goes
    // on taking over, down to the deepest offset.
    void Scan(const double* x, std::size_t t, std::int64_t last) {
        const auto bar = static_cast<std::int64_t>(t);
        value_ = x[t];
        offset_ = 0;
        for (std::int64_t i = 1; i <= std::min(last, bar); ++i) {
            if (Beyond(x[t - static_cast<std::size_t>(i)], value_)) {
                value_ = x[t - static_cast<std::size_t>(i)];
                offset_ = i;
            }
        }
        if (last > bar && Beyond(x[0], value_)) {
            value_ = x[0];
            offset_ = last > bar + 1 && Beyond(x[0], value_) ? last : bar + 1;
        }
    }

    double value_ = 0.0;
    std::int64_t offset_ = 0;
};

class RescannedExtremes {
public:
    RescannedExtremes(const PeerPrices& prices, std::int64_t n) : high_(prices.High), low_(prices.Low), last_(n - 1) {}

    BarExtremes Next(std::size_t t) { return {highest_.Next(high_, t, last_), lowest_.Next(low_, t, last_)}; }

private:
    const double* high_;
    const double* low_;
    std::int64_t last_;
    KeptExtreme<true> highest_;
    KeptExtreme<false> lowest_;
};

}  // namespace

void RescanKdj(const PeerPrices& prices, const PeerLengths& lengths, PeerScratch& scratch, const PeerOutputs& out) {
    RescannedExtremes extremes(prices, lengths.N);
    KdjPass(prices, lengths, scratch, out, extremes);
}

}  // namespace bench
