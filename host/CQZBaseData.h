#pragma once

#include <cstddef>
#include <cstdint>

#include "host/GrowableArray.h"
#include "host/OrderedMap.h"
#include "host/ParamRecord.h"

// The record's containers, in the layout of the host's standard library on
// every build, since host and plug-in grow and free them in place.
using SeriesIndexMap = host_std::OrderedMap<std::uint64_t, std::uint64_t>;
using SeriesColumn = host_std::GrowableArray<double>;
using SeriesTableArray = host_std::GrowableArray<SeriesColumn>;

// The host's data record for one indicator instance, every field at the byte
// offset the host fixes. A class, as the host's library declares it: its
// compiler decorates the names of classes and structs differently.
class CQZBaseData {
public:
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
// The ordered map: head-node pointer, then the element count.
static_assert(offsetof(CQZBaseData, SeriesIndex) == 0x60 && sizeof(SeriesIndexMap) == 16);
// The growable arrays: first, last and end of storage.
static_assert(offsetof(CQZBaseData, SeriesTable) == 0x70 && sizeof(SeriesTableArray) == 24);
static_assert(sizeof(SeriesColumn) == 24);
static_assert(offsetof(CQZBaseData, HostTail) == 0x88);
// A map node: left, parent, right, colour, is-nil, then key and value at 32.
static_assert(sizeof(SeriesIndexMap::Node) == 48 && offsetof(SeriesIndexMap::Node, Colour) == 24 &&
              offsetof(SeriesIndexMap::Node, IsNil) == 25 && offsetof(SeriesIndexMap::Node, Entry) == 32);
#if defined(__GNUC__)
#  pragma GCC diagnostic pop
#endif
