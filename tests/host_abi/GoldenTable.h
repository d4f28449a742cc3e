#pragma once

#include <cstdint>

#include "host/GrowableArray.h"

// The bundled sample's prices and the plug-in's outputs on them, as the bits
// of each double, written by the Linux suite (which checks them against its
// own build) and read here: both builds publish the very same bits.
struct GoldenBar {
    std::uint64_t High, Low, Close;
    std::uint64_t History[3];  // K, D, J: one call over all bars, no parameter records
    std::uint64_t Live[3];     // K, D, J: bars arriving live, parameter records 9, 2, 4
};

// False, with a message on standard output, when the file cannot be read.
bool ReadGoldenTable(const char* path, host_std::GrowableArray<GoldenBar>& bars);
