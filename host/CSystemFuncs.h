#pragma once

#include <cstddef>
#include <cstdint>

#include "host/CQZBaseData.h"
#include "host/StandardString.h"
#include "host/SysFuncsApi.h"

// The host's `long`: 32 bits on Windows, where the host's library declares its
// arguments so; a 32-bit integer elsewhere too.
#if defined(_WIN32)
using HostLong = long;
#else
using HostLong = std::int32_t;
#endif

// The host's services, built on one record for the length of one Execute call.
// The plug-in relies on the record pointer right after the virtual-table
// pointer, at byte 8, on the object taking at most 32 bytes, and on nothing
// else of its layout. The destructor and BarCheckout are virtual, in this
// order.
class SYSFUNCS_API CSystemFuncs {
public:
    explicit CSystemFuncs(CQZBaseData* record);
    virtual ~CSystemFuncs();
    CSystemFuncs(const CSystemFuncs&) = delete;
    CSystemFuncs& operator=(const CSystemFuncs&) = delete;

    // Closes the bar at the record's CurrentBar.
    virtual void BarCheckout();

    // Prices of the bar at the record's CurrentBar.
    double High();
    double Low();
    double Close();

    // Publishes value under name for the bar at the record's CurrentBar.
    double PlotNumeric(const std::string& name, double value, double shift, HostLong colour, HostLong style);

    CQZBaseData* Record;
    std::byte HostPrivate[16];  // the rest of the host's object, opaque to the plug-in
};

#if defined(__GNUC__)
#  pragma GCC diagnostic push
#  pragma GCC diagnostic ignored "-Winvalid-offsetof"
#endif
static_assert(offsetof(CSystemFuncs, Record) == 8);
static_assert(sizeof(CSystemFuncs) == 32);
#if defined(__GNUC__)
#  pragma GCC diagnostic pop
#endif
