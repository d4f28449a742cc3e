#pragma once

#include <cstdint>
#include <string>

#include "host/CQZBaseData.h"
#include "host/SysFuncsApi.h"

// The host's services, built on one record for the length of one Execute call.
// The plug-in relies on the record pointer right after the virtual-table
// pointer, at byte 8, and on nothing else of the object's layout.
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
    double PlotNumeric(const std::string& name, double value, double shift, std::int32_t colour,
                       std::int32_t style);

    CQZBaseData* Record;
};

#if defined(__GNUC__)
#  pragma GCC diagnostic push
#  pragma GCC diagnostic ignored "-Winvalid-offsetof"
#endif
static_assert(offsetof(CSystemFuncs, Record) == 8);
static_assert(sizeof(CSystemFuncs) <= 32);
#if defined(__GNUC__)
#  pragma GCC diagnostic pop
#endif
