#include "entry/Parameters.h"

#include <cstdint>

namespace kdj {

std::size_t CountParameterRecords(const CQZBaseData& record) {
    if (record.ParamsFirst == nullptr) {
        return 0;  // whatever the end says, there is no array to read
    }
    const auto first = reinterpret_cast<std::uintptr_t>(record.ParamsFirst);
    const auto end = reinterpret_cast<std::uintptr_t>(record.ParamsEnd);
    return end > first ? (end - first) / sizeof(ParamRecord) : 0;
}

}  // namespace kdj
