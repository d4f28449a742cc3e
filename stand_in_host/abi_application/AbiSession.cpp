/*
 * Answers host calls from bars, parameters and plot lines that the session holds itself. The
 * constructor attaches the session to its record, and Price and Publish then take the bar to serve
 * from the record's CurrentBar. Bars have to be set first, because Price reads its slot without a
 * bounds check.
 */
#include "stand_in_host/abi_application/AbiSession.h"

#include <cstring>

#include "stand_in_host/layout_checks/HostLayoutCheck.h"

namespace stand_in {

const char* const AbiSession::LineNames[Lines] = {"K", "D", "J", "Ref1", "Ref2"};

AbiSession::AbiSession() {
    AttachServices(record_, this);
    record_.CallGate = 1;
}

void AbiSession::SetBar(int bar, AbiBar prices) {
    const auto slot = static_cast<std::size_t>(bar);
    // Skipped bars take the new prices too: with 2 bars held, setting bar 4 makes 5, and bars 2 to
    // 4 all hold them.
    if (slot >= bars_.size()) {
        bars_.resize(slot + 1, prices);
    }
    bars_[slot] = prices;
    record_.BarCount = static_cast<std::int32_t>(bars_.size());
}

void AbiSession::SetParams(const double* values, int count) {
    params_.assign(static_cast<std::size_t>(count), ParamRecord{});
    for (std::size_t i = 0; i < params_.size(); ++i) {
        params_[i].Value = values[i];
    }
    // The assign may have moved the storage, so both pointers are taken afresh.
    record_.ParamsFirst = params_.data();
    record_.ParamsEnd = params_.data() + params_.size();
}

// The flag tells a published 0.0 from the 0.0 that fills skipped bars.
bool AbiSession::Published(int bar, int line) const {
    const auto slot = static_cast<std::size_t>(bar);
    return slot < published_[line].size() && published_[line][slot] != 0;
}

double AbiSession::Price(HostCallKind field) {
    const AbiBar& prices = bars_[static_cast<std::size_t>(record_.CurrentBar)];
    record_.CallStatus = 1;
    return field == HostCallKind::High ? prices.High : field == HostCallKind::Low ? prices.Low : prices.Close;
}

void AbiSession::Publish(const std::string& name, double value) {
    record_.CallStatus = 1;
    if (const char* fault = stand_in::CheckStringLayout(&name); fault != nullptr && nameFault_ == nullptr) {
        nameFault_ = fault;
    }
    for (int line = 0; line < Lines; ++line) {
        if (std::strcmp(name.c_str(), LineNames[line]) != 0) {
            continue;
        }
        const auto slot = static_cast<std::size_t>(record_.CurrentBar);
        if (slot >= plots_[line].size()) {
            plots_[line].resize(slot + 1, 0.0);
            published_[line].resize(slot + 1, 0);
        }
        plots_[line][slot] = value;
        published_[line][slot] = 1;
        return;
    }
    if (nameFault_ == nullptr) {
        nameFault_ = "a plot under a name of no line";
    }
}

}  // namespace stand_in
