// The plug-in through the stand-in host and the batch kernel over the same
// history, compared bit for bit; aborts on the first value that differs.
//
// The input, read front to back (an exhausted input reads as zeros):
// - a byte choosing the price step, among steps below, at and above the
//   plug-in's tolerance of 1e-7;
// - N, M1 and M2, each a tag byte: below 16 a length from the table below,
//   16 to 239 the whole number tag - 15, from 240 on the eight bytes of any
//   double (NaN, the infinities, huge, tiny, negative);
// - a byte of the bar count, then three tag bytes a bar (high, low, close):
//   below 240 the price 100 + (tag - 120) x step, so that equal tags make flat
//   runs and near ones ties within the tolerance; 240 to 245 NaN, infinity,
//   minus infinity, the invalid value, its negative, 0; from 246 on the eight
//   bytes of any double.
// python/tests/test_engines.py reads the corpus the same way.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "entry/Execute.h"
#include "fuzz/ByteInput.h"
#include "test_support/EnginesCompared.h"

namespace {

constexpr double Steps[] = {0.25, 1e-7, 4e-8, 3e-8, 1.0, 1e-3, 5e-8, 2e-7};
constexpr double Lengths[] = {0.0, -0.0, 0.5, 1 - 5e-8, 1 + 5e-8, 1.5, 2.5, 2.8,
                              13.8, -1.0, -3.0, 1e9, 2147483647.0, 2147483648.0, 1e10, 2147483646.8};
constexpr double Specials[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::max(),
                               -std::numeric_limits<double>::max(), 0.0};

class Input : public ByteInput {
public:
    using ByteInput::ByteInput;

    double Length() {
        const std::uint8_t tag = Byte();
        if (tag < std::size(Lengths)) {
            return Lengths[tag];
        }
        return tag < 240 ? static_cast<double>(tag) - 15.0 : Raw();
    }

    double Price(double step) {
        const std::uint8_t tag = Byte();
        if (tag < 240) {
            return 100.0 + (tag - 120) * step;
        }
        return tag < 240 + std::size(Specials) ? Specials[tag - 240] : Raw();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Input input(data, size);
    const double step = Steps[input.Byte() % std::size(Steps)];
    const double n = input.Length();
    const double m1 = input.Length();
    const double m2 = input.Length();
    std::vector<stand_in::PriceBar> bars(input.Byte());
    for (stand_in::PriceBar& bar : bars) {
        bar = {input.Price(step), input.Price(step), input.Price(step)};
    }
    const auto plugin = test_support::PluginHistory(Execute, bars, n, m1, m2);
    const auto batch = test_support::BatchHistory(bars, n, m1, m2);
    if (const auto difference = test_support::FirstDifference(plugin, batch)) {
        std::fprintf(stderr, "the engines differ at lengths %.17g, %.17g, %.17g, %s\n", n, m1, m2,
                     difference->c_str());
        std::abort();
    }
    return 0;
}
