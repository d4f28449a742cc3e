#pragma once

#include <cstdint>
#include <string>

#include "stand_in_host/application/HostSession.h"
#include "stand_in_host/library/HostServices.h"

namespace stand_in {

// Where a streamed session's plots go: each value as it is published, for the
// bar at the record's CurrentBar (which may be negative: the host keeps no
// such bar).
class PlotReceiver {
public:
    virtual ~PlotReceiver() = default;
    virtual void Plotted(std::int32_t bar, const std::string& name, double value) = 0;
};

// While it lives, the session's plots go to the receiver instead of the
// session's lines: a host that hands each bar's values on (to a file, as
// they are calculated) need not hold a line a bar for every output. Prices,
// checkouts and the call log stay the session's. It takes the record's
// services for its lifetime and gives them back to the session after.
class PlotStream final : public HostServices {
public:
    PlotStream(HostSession& session, PlotReceiver& receiver);
    ~PlotStream() override;
    PlotStream(const PlotStream&) = delete;
    PlotStream& operator=(const PlotStream&) = delete;

    void Constructed() override { session_.Constructed(); }
    void Destroyed() override { session_.Destroyed(); }
    double Price(HostCallKind field) override { return session_.Price(field); }
    void Publish(const std::string& name, double value) override;
    void Checkout() override { session_.Checkout(); }

private:
    HostSession& session_;
    PlotReceiver& receiver_;
};

}  // namespace stand_in
