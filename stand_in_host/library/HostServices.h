#pragma once

#include <cstring>

#include "host/CQZBaseData.h"
#include "host/StandardString.h"

namespace stand_in {

enum class HostCallKind { Construct, High, Low, Close, Plot, BarCheckout, Destroy };

// What the host application does behind the host library's CSystemFuncs: it
// serves the prices and takes the plots of the bar at the record's CurrentBar.
// The host library finds the application's services through the record.
class HostServices {
public:
    virtual ~HostServices() = default;
    virtual void Constructed() = 0;
    virtual void Destroyed() = 0;
    virtual double Price(HostCallKind field) = 0;
    virtual void Publish(const std::string& name, double value) = 0;
    virtual void Checkout() = 0;
};

// The application keeps its services' address in the record's first opaque
// bytes; a record that no application attached (a bare one) has none.
inline void AttachServices(CQZBaseData& record, HostServices* services) {
    std::memcpy(record.HostReserved, &services, sizeof services);
}

inline HostServices* ServicesOf(const CQZBaseData& record) {
    HostServices* services = nullptr;
    std::memcpy(&services, record.HostReserved, sizeof services);
    return services;
}

}  // namespace stand_in
