// The run of repeated additions against the additions made one by one, on any
// sum, any value and up to 2^16 additions.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "functions/AddRepeatedly.h"

using namespace kdj;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 18) {
        return 0;
    }
    double sum = 0.0;
    double value = 0.0;
    std::uint16_t times = 0;
    std::memcpy(&sum, data, sizeof sum);
    std::memcpy(&value, data + 8, sizeof value);
    std::memcpy(&times, data + 16, sizeof times);

    double literal = sum;
    for (std::uint32_t i = 0; i < times; ++i) {
        literal = value + literal;
    }
    const double run = AddRepeatedly(sum, value, times);
    if (std::memcmp(&run, &literal, sizeof run) != 0) {
        std::fprintf(stderr, "%a + %u x %a: run %a, literal %a\n", sum, unsigned{times}, value, run, literal);
        std::abort();
    }
    return 0;
}
