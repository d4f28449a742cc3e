#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "host/ParamRecord.h"

using SeriesIndexMap = std::map<std::uint64_t, std::uint64_t>;
using SeriesColumn = std::vector<double>;
using SeriesTableArray = std::vector<SeriesColumn>;

// The host's data record for one indicator instance. The plain fields sit at
// the byte offsets the host fixes; the containers are the host's own standard
// library types and start at 0x60. Their sizes are those of the standard
// library both sides are built with, so the record grows to fit them: with the
// host's own compiler the table starts at 0x70, with libstdc++ (whose ordered
// map is 48 bytes) at 0x90.
struct CQZBaseData {
    std::int32_t CallStatus;
    std::int32_t CurrentBar;
    std::int32_t BarCount;
    std::int32_t CallGate;
    std::int32_t LookbackFlag;
    std::int32_t LookbackDepth;
    ParamRecord* ParamsFirst;
    ParamRecord* ParamsEnd;
    std::byte HostReserved[56];  // opaque to the plug-in
    SeriesIndexMap SeriesIndex;
    SeriesTableArray SeriesTable;
    std::byte HostTail[64];      // opaque to the plug-in
};

#if defined(__GNUC__)
#  pragma GCC diagnostic push
#  pragma GCC diagnostic ignored "-Winvalid-offsetof"
#endif
static_assert(offsetof(CQZBaseData, CallStatus) == 0x00 && sizeof(CQZBaseData::CallStatus) == 4);
static_assert(offsetof(CQZBaseData, CurrentBar) == 0x04 && sizeof(CQZBaseData::CurrentBar) == 4);
static_assert(offsetof(CQZBaseData, BarCount) == 0x08 && sizeof(CQZBaseData::BarCount) == 4);
static_assert(offsetof(CQZBaseData, CallGate) == 0x0C && sizeof(CQZBaseData::CallGate) == 4);
static_assert(offsetof(CQZBaseData, LookbackFlag) == 0x10 && sizeof(CQZBaseData::LookbackFlag) == 4);
static_assert(offsetof(CQZBaseData, LookbackDepth) == 0x14 && sizeof(CQZBaseData::LookbackDepth) == 4);
static_assert(offsetof(CQZBaseData, ParamsFirst) == 0x18 && sizeof(CQZBaseData::ParamsFirst) == 8);
static_assert(offsetof(CQZBaseData, ParamsEnd) == 0x20 && sizeof(CQZBaseData::ParamsEnd) == 8);
static_assert(offsetof(CQZBaseData, HostReserved) == 0x28);
static_assert(offsetof(CQZBaseData, SeriesIndex) == 0x60);
static_assert(offsetof(CQZBaseData, SeriesTable) == 0x60 + sizeof(SeriesIndexMap));
#if defined(_MSC_VER) && !defined(__clang__)
// The host's own build: 16-byte ordered map, 24-byte growable arrays.
static_assert(sizeof(SeriesIndexMap) == 16 && sizeof(SeriesTableArray) == 24 && sizeof(SeriesColumn) == 24);
static_assert(offsetof(CQZBaseData, SeriesTable) == 0x70);
#elif defined(__GLIBCXX__) && !defined(_GLIBCXX_DEBUG)
// libstdc++ (not its debug mode), on Linux and with MinGW-w64 alike: a 48-byte
// ordered map.
static_assert(sizeof(SeriesIndexMap) == 48 && sizeof(SeriesTableArray) == 24 && sizeof(SeriesColumn) == 24);
static_assert(offsetof(CQZBaseData, SeriesTable) == 0x90);
#endif
#if defined(__GNUC__)
#  pragma GCC diagnostic pop
#endif
