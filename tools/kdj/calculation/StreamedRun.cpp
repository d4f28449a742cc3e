#include "kdj/calculation/StreamedRun.h"

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "stand_in_host/application/PlotStream.h"

namespace kdj_cli {

namespace {

// Gathers the plots of the bar the plug-in is on and hands the bar on when a
// plot for a later bar arrives; bars skipped on the way are handed on empty.
class BarsInOrder final : public stand_in::PlotReceiver {
public:
    BarsInOrder(std::size_t bars, const TakeOutputs& take) : bars_(bars), take_(take) {}

    void Plotted(std::int32_t bar, const std::string& name, double value) override {
        if (failed_ || bar < 0 || static_cast<std::size_t>(bar) >= bars_) {
            return;  // a bar that the table does not have
        }
        const auto slot = static_cast<std::size_t>(bar);
        if (slot < next_) {
            fault_ = fmt::format("the plug-in published a value for bar {} after it had gone on to bar {}; kdj "
                                 "writes each bar's row once the plug-in has gone past it",
                                 slot, next_);
            failed_ = true;
            return;
        }
        HandOnUpTo(slot);
        if (failed_) {
            return;
        }
        for (std::size_t output = 0; output < OutputNames.size(); ++output) {
            if (name == OutputNames[output]) {
                forming_[output] = value;
                break;
            }
        }
    }

    // Hands on every bar up to the last.
    void End() { HandOnUpTo(bars_); }

    bool Failed() const { return failed_; }

    // After the call: the plug-in's fault or what `take` threw.
    void Rethrow() const {
        if (thrown_) {
            std::rethrow_exception(thrown_);
        }
        if (!fault_.empty()) {
            throw std::runtime_error(fault_);
        }
    }

private:
    // Nothing thrown here crosses the plug-in: it is kept for after the call.
    void HandOnUpTo(std::size_t bar) {
        try {
            for (; next_ < bar; ++next_) {
                take_(next_, forming_);
                forming_ = BarOutputs{};
            }
        } catch (...) {
            thrown_ = std::current_exception();
            failed_ = true;
        }
    }

    std::size_t bars_;
    const TakeOutputs& take_;
    std::size_t next_ = 0;  // the bar being gathered
    BarOutputs forming_;
    bool failed_ = false;
    std::string fault_;
    std::exception_ptr thrown_;
};

}  // namespace

std::unique_ptr<stand_in::HostSession> StreamIndicator(const stand_in::PluginLibrary& plugin,
                                                       std::vector<stand_in::PriceBar> bars,
                                                       const RunSettings& settings, const TakeOutputs& take,
                                                       const BarsDone& done, const std::function<bool()>& stop) {
    BarsInOrder inOrder(bars.size(), take);
    auto session = std::make_unique<stand_in::HostSession>(std::move(bars));
    session->SetParams(settings.Params);
    session->OnCheckout([&](stand_in::HostSession& host) {
        CQZBaseData& record = host.Record();
        if (done) {
            done(static_cast<std::size_t>(record.CurrentBar) + 1);
        }
        if (inOrder.Failed() || (stop && stop())) {
            record.BarCount = record.CurrentBar + 1;  // the plug-in's loop ends after this bar
        }
    });
    {
        const stand_in::PlotStream stream(*session, inOrder);
        session->Record().CurrentBar = settings.From;
        plugin.Execute(&session->Record());
    }
    session->OnCheckout(nullptr);
    inOrder.Rethrow();
    if (!(stop && stop())) {
        inOrder.End();
        inOrder.Rethrow();
    }
    return session;
}

}  // namespace kdj_cli
