#include "functions/AddRepeatedly.h"

#include <algorithm>
#include <bit>

namespace kdj {

namespace {

constexpr std::uint64_t SignBit = 0x8000000000000000u;
constexpr std::uint64_t InfinityBits = 0x7FF0000000000000u;
constexpr int FractionBits = 52;

std::uint64_t Magnitude(std::uint64_t bits) { return bits & ~SignBit; }

// The stretch of a finite double: its sign and its exponent field, the
// subnormals (field 0) sharing the grid of field 1. Within a stretch the
// magnitude's bit pattern counts grid steps from zero.
struct Stretch {
    std::uint64_t Sign;
    std::uint64_t Exponent;

    bool operator==(const Stretch&) const = default;
};

Stretch StretchOf(std::uint64_t bits) {
    const std::uint64_t exponent = Magnitude(bits) >> FractionBits;
    return {bits & SignBit, std::max<std::uint64_t>(exponent, 1)};
}

// The magnitudes of a stretch whose exact sums round on its own grid: one grid
// step in from either edge, so that the exact sum lies inside the stretch.
std::uint64_t LowestInterior(const Stretch& stretch) {
    return stretch.Exponent == 1 ? 1 : (stretch.Exponent << FractionBits) + 1;
}

std::uint64_t HighestInterior(const Stretch& stretch) { return ((stretch.Exponent + 1) << FractionBits) - 1; }

}  // namespace

double AddRepeatedly(double sum, double value, std::int64_t times) {
    // Grid steps of the previous addition, when it stayed inside one stretch.
    bool settled = false;
    std::int64_t previousStep = 0;
    while (times > 0) {
        const double next = value + sum;
        --times;
        const auto from = std::bit_cast<std::uint64_t>(sum);
        const auto to = std::bit_cast<std::uint64_t>(next);
        if (from == to) {
            break;  // every further addition gives the same bits
        }
        sum = next;

        const Stretch stretch = StretchOf(to);
        const bool inside = Magnitude(from) < InfinityBits && Magnitude(to) < InfinityBits &&
                            StretchOf(from) == stretch && Magnitude(to) >= LowestInterior(stretch) &&
                            Magnitude(to) <= HighestInterior(stretch);
        if (!inside) {
            settled = false;
            continue;
        }
        const std::int64_t step = static_cast<std::int64_t>(Magnitude(to)) - static_cast<std::int64_t>(Magnitude(from));
        if (!settled || step != previousStep) {
            // A tie to even may have made this step one longer or shorter than
            // the next; two equal steps in a row show the parity has settled.
            settled = true;
            previousStep = step;
            continue;
        }
        const auto at = static_cast<std::int64_t>(Magnitude(to));
        const std::int64_t room = step > 0 ? static_cast<std::int64_t>(HighestInterior(stretch)) - at
                                           : at - static_cast<std::int64_t>(LowestInterior(stretch));
        const std::int64_t jumps = std::min(times, room / (step > 0 ? step : -step));
        sum = std::bit_cast<double>(stretch.Sign | static_cast<std::uint64_t>(at + jumps * step));
        times -= jumps;
        settled = false;
    }
    return sum;
}

}  // namespace kdj
