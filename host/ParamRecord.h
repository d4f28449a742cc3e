#pragma once

#include <cstddef>
#include <cstdint>

// One host parameter record. Only the double at byte 8 means anything to the
// plug-in; the rest belongs to the host.
struct ParamRecord {
    std::byte HostHead[8];
    double Value;
    std::byte HostTail[40];
};

static_assert(sizeof(ParamRecord) == 56);
static_assert(offsetof(ParamRecord, Value) == 8);
