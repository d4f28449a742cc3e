#include "entry/Parameters.h"

#include <cstdint>

KdjParameters ReadParameters(const CQZBaseData& record) {
    // Counted from the addresses, so that an end before the start holds none.
    const auto first = reinterpret_cast<std::uintptr_t>(record.ParamsFirst);
    const auto end = reinterpret_cast<std::uintptr_t>(record.ParamsEnd);
    const std::uintptr_t held = end > first ? (end - first) / sizeof(ParamRecord) : 0;

    KdjParameters parameters = DefaultParameters;
    double* const slots[] = {&parameters.N, &parameters.M1, &parameters.M2};
    for (std::uintptr_t i = 0; i < held && i < 3; ++i) {
        *slots[i] = record.ParamsFirst[i].Value;
    }
    return parameters;
}
