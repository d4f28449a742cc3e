/*
 * Passes each call on a CSystemFuncs object to the services whose address its record carries. They
 * are looked up anew on every call, so services attached after construction are used from then on.
 */
#include "host/CSystemFuncs.h"

#include <limits>

#include "stand_in_host/library/HostServices.h"

// A null record, or one that no host application attached, gets no prices
// and keeps no plots.

namespace {

using stand_in::HostCallKind;
using stand_in::HostServices;

// The record's bytes are taken as a pointer unchecked, so they must be zero or come from
// AttachServices.
HostServices* ServicesFor(CQZBaseData* record) { return record ? stand_in::ServicesOf(*record) : nullptr; }

double Serve(CQZBaseData* record, HostCallKind field) {
    HostServices* services = ServicesFor(record);
    // NaN cannot be mistaken for a real price, as 0 could.
    return services ? services->Price(field) : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

CSystemFuncs::CSystemFuncs(CQZBaseData* record) : Record(record), HostPrivate{} {
    if (HostServices* services = ServicesFor(Record)) {
        services->Constructed();
    }
}

// The record and its services must still exist at this point, since the destructor calls through
// them.
CSystemFuncs::~CSystemFuncs() {
    if (HostServices* services = ServicesFor(Record)) {
        services->Destroyed();
    }
}

void CSystemFuncs::BarCheckout() {
    if (HostServices* services = ServicesFor(Record)) {
        services->Checkout();
    }
}

double CSystemFuncs::High() { return Serve(Record, HostCallKind::High); }

double CSystemFuncs::Low() { return Serve(Record, HostCallKind::Low); }

double CSystemFuncs::Close() { return Serve(Record, HostCallKind::Close); }

// Only the name and the value are passed on, and the result is 0.0 whether or not the plot was
// taken.
double CSystemFuncs::PlotNumeric(const std::string& name, double value, double, HostLong, HostLong) {
    if (HostServices* services = ServicesFor(Record)) {
        services->Publish(name, value);
    }
    return 0.0;
}
