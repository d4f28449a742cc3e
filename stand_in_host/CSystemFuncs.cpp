/*
 * Passes the plug-in's host calls on to the session that belongs to the record. Construction,
 * destruction and checkout merely notify it, the three prices go through Serve, and plots reach it
 * through Publish. The session is looked up anew at each call, so no pointer to it is kept here.
 */
#include "host/CSystemFuncs.h"

#include <limits>

#include "stand_in_host/HostSession.h"

// A record that no session made (a null record or a bare one) gets no prices
// and keeps no plots.

CSystemFuncs::CSystemFuncs(CQZBaseData* record) : Record(record) {
    if (HostSession* session = Record ? SessionOf(*Record) : nullptr) {
        session->Constructed();
    }
}

CSystemFuncs::~CSystemFuncs() {
    if (HostSession* session = Record ? SessionOf(*Record) : nullptr) {
        session->Destroyed();
    }
}

void CSystemFuncs::BarCheckout() {
    if (HostSession* session = Record ? SessionOf(*Record) : nullptr) {
        session->Checkout();
    }
}

namespace {

double Serve(CQZBaseData* record, HostCallKind field) {
    HostSession* session = record ? SessionOf(*record) : nullptr;
    return session ? session->Price(field) : std::numeric_limits<double>::quiet_NaN();
}

}  // namespace

double CSystemFuncs::High() { return Serve(Record, HostCallKind::High); }

double CSystemFuncs::Low() { return Serve(Record, HostCallKind::Low); }

double CSystemFuncs::Close() { return Serve(Record, HostCallKind::Close); }

// Returns 0.0 whether or not a session took the value; the unnamed arguments have no effect.
double CSystemFuncs::PlotNumeric(const std::string& name, double value, double, std::int32_t, std::int32_t) {
    if (HostSession* session = Record ? SessionOf(*Record) : nullptr) {
        session->Publish(name, value);
    }
    return 0.0;
}
