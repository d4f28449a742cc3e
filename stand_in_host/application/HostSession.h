#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/CQZBaseData.h"
#include "stand_in_host/library/HostServices.h"

namespace stand_in {

// The host side of the stand-in host library: one indicator instance with its
// record, its bars, its parameter records, its plot sink and its call log.
// Tests, tools and benchmarks use it the way the platform uses its own.

struct PriceBar {
    double High;
    double Low;
    double Close;
};

// One host service call as the host saw it.
struct HostCall {
    HostCallKind Kind;
    std::int32_t BarSeen;     // the record's CurrentBar during the call
    std::int32_t StatusSeen;  // the record's CallStatus when the call arrived
    std::string Name;         // plots only
    double Value;             // plots: the value; data calls: the price served
};

// The status word the host leaves in CallStatus after serving a call.
inline constexpr std::int32_t HostServedStatus = 1;

class HostSession final : public HostServices {
public:
    explicit HostSession(std::vector<PriceBar> bars = {});
    ~HostSession() override;
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    CQZBaseData& Record() { return record_; }
    const CQZBaseData& Record() const { return record_; }

    // Bars; each change sets BarCount to the number of bars held.
    const std::vector<PriceBar>& Bars() const { return bars_; }
    void SetBars(std::vector<PriceBar> bars);
    void SetBar(std::size_t bar, PriceBar prices);
    void AppendBar(PriceBar prices);

    // Parameter records: one record per value, Params pointing at them; none
    // when the list is empty.
    void SetParams(const std::vector<double>& values);
    void SetParam(std::size_t index, double value);

    void SetGate(std::int32_t gate) { record_.CallGate = gate; }

    // Published values: empty when nothing was published under that name for
    // that bar.
    std::optional<double> Plot(std::int32_t bar, std::string_view name) const;
    // Every value published under a name, slot i for bar i, as far as any
    // was published; none when nothing was. Valid until the next publication.
    std::span<const std::optional<double>> Published(std::string_view name) const;
    void ClearPlots();

    // Runs in every BarCheckout, after the host has closed the bar.
    void OnCheckout(std::function<void(HostSession&)> hook) { checkout_ = std::move(hook); }

    // Call log, off by default.
    void SetLogging(bool on) { logging_ = on; }
    const std::vector<HostCall>& Log() const { return log_; }
    void ClearLog() { log_.clear(); }

    // Served by CSystemFuncs on this session's record.
    void Constructed() override;
    void Destroyed() override;
    double Price(HostCallKind field) override;
    void Publish(const std::string& name, double value) override;
    void Checkout() override;

    // A plot that other services took on this session's record (a
    // PlotStream): logged, and the status left, as for the session's own.
    void PlotServed(std::string_view name, double value) {
        Note(HostCallKind::Plot, name, value);
        record_.CallStatus = HostServedStatus;
    }

private:
    // One published line, slot i for bar i, empty where nothing was
    // published. One container, so that a failed allocation leaves it whole.
    struct PlotLine {
        std::string Name;
        std::vector<std::optional<double>> Values;
    };

    void Note(HostCallKind kind, std::string_view name, double value) {
        if (logging_) {
            Log(kind, name, value);
        }
    }
    void Log(HostCallKind kind, std::string_view name, double value);
    // The line of the name: the next one in publication order, else found or
    // made (out of line, to keep the plot's own path short).
    PlotLine& LineOf(const std::string& name);
    PlotLine& FindOrAddLine(const std::string& name);
    void Store(PlotLine& line, std::size_t slot, double value);

    CQZBaseData record_{};
    std::vector<PriceBar> bars_;
    std::vector<ParamRecord> params_;
    std::vector<PlotLine> plots_;
    std::size_t nextLine_ = 0;  // lines are published in the same order every bar
    std::function<void(HostSession&)> checkout_;
    std::vector<HostCall> log_;
    bool logging_ = false;
};

}  // namespace stand_in
