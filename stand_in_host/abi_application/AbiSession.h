#pragma once

#include "host/CQZBaseData.h"
#include "host/GrowableArray.h"
#include "stand_in_host/library/HostServices.h"

namespace stand_in {

struct AbiBar {
    double High;
    double Low;
    double Close;
};

// One indicator instance of a host application of this ABI: its record, its
// bars and parameter records, and the five plot lines, kept in the host's own
// containers. Every name handed to PlotNumeric is checked byte by byte
// against the host's string layout.
class AbiSession final : public HostServices {
public:
    static constexpr int Lines = 5;
    static const char* const LineNames[Lines];

    AbiSession();

    CQZBaseData& Record() { return record_; }
    int BarsHeld() const { return static_cast<int>(bars_.size()); }
    // Sets a bar, holding every bar up to it; BarCount follows.
    void SetBar(int bar, AbiBar prices);
    void SetParams(const double* values, int count);

    bool Published(int bar, int line) const;
    double Plot(int bar, int line) const { return plots_[line][static_cast<std::size_t>(bar)]; }
    // The first fault found in a plot name, or null.
    const char* NameFault() const { return nameFault_; }

    void Constructed() override {}
    void Destroyed() override {}
    double Price(HostCallKind field) override;
    void Publish(const std::string& name, double value) override;
    void Checkout() override {}

private:
    CQZBaseData record_{};
    host_std::GrowableArray<AbiBar> bars_;
    host_std::GrowableArray<ParamRecord> params_;
    host_std::GrowableArray<double> plots_[Lines];
    host_std::GrowableArray<unsigned char> published_[Lines];
    const char* nameFault_ = nullptr;
};

using ExecuteFunction = void (*)(CQZBaseData*);

}  // namespace stand_in
