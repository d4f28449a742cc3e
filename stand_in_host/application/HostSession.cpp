/*
 * Plays the host for one indicator instance: it feeds bars and parameters into a record, serves
 * prices from them and collects what is plotted. Price and Publish work at the record's
 * CurrentBar, so the caller moves that field from bar to bar. Plot lines are created on first
 * publication and found again through a cursor, nextLine_, that follows the order of publication.
 * Changes to bars or parameters go through the setters, which keep BarCount and the parameter
 * pointers in step with the vectors.
 */
#include "stand_in_host/application/HostSession.h"

#include <limits>

namespace stand_in {

HostSession::HostSession(std::vector<PriceBar> bars) {
    AttachServices(record_, this);
    record_.CallGate = 1;
    SetBars(std::move(bars));
}

HostSession::~HostSession() = default;

void HostSession::SetBars(std::vector<PriceBar> bars) {
    bars_ = std::move(bars);
    record_.BarCount = static_cast<std::int32_t>(bars_.size());
}

void HostSession::SetBar(std::size_t bar, PriceBar prices) {
    if (bar >= bars_.size()) {
        // Bars skipped over are filled with the same prices, so that each bar below BarCount has
        // some.
        bars_.resize(bar + 1, prices);
    }
    bars_[bar] = prices;
    record_.BarCount = static_cast<std::int32_t>(bars_.size());
}

void HostSession::AppendBar(PriceBar prices) { SetBar(bars_.size(), prices); }

void HostSession::SetParams(const std::vector<double>& values) {
    params_.assign(values.size(), ParamRecord{});
    for (std::size_t i = 0; i < values.size(); ++i) {
        params_[i].Value = values[i];
    }
    // Assigning may reallocate, which would leave the record pointing at freed storage.
    record_.ParamsFirst = params_.data();
    record_.ParamsEnd = params_.data() + params_.size();
}

// Writes in place, so the record's pointers stay good; an index past the last parameter throws
// std::out_of_range.
void HostSession::SetParam(std::size_t index, double value) { params_.at(index).Value = value; }

std::optional<double> HostSession::Plot(std::int32_t bar, std::string_view name) const {
    const std::span<const std::optional<double>> values = Published(name);
    if (bar < 0 || static_cast<std::size_t>(bar) >= values.size()) {
        return std::nullopt;
    }
    return values[static_cast<std::size_t>(bar)];
}

std::span<const std::optional<double>> HostSession::Published(std::string_view name) const {
    for (const PlotLine& line : plots_) {
        if (line.Name == name) {
            return line.Values;
        }
    }
    return {};
}

void HostSession::ClearPlots() {
    plots_.clear();
    nextLine_ = 0;
}

void HostSession::Log(HostCallKind kind, std::string_view name, double value) {
    log_.push_back(HostCall{kind, record_.CurrentBar, record_.CallStatus, std::string(name), value});
}

void HostSession::Constructed() { Note(HostCallKind::Construct, {}, 0.0); }

void HostSession::Destroyed() { Note(HostCallKind::Destroy, {}, 0.0); }

double HostSession::Price(HostCallKind field) {
    const std::int32_t bar = record_.CurrentBar;
    // A bar the host does not hold has no price.
    double price = std::numeric_limits<double>::quiet_NaN();
    if (bar >= 0 && static_cast<std::size_t>(bar) < bars_.size()) {
        const PriceBar& prices = bars_[static_cast<std::size_t>(bar)];
        price = field == HostCallKind::High ? prices.High : field == HostCallKind::Low ? prices.Low : prices.Close;
    }
    // Logged before the status is overwritten, so the entry shows the status the caller left on
    // arrival.
    Note(field, {}, price);
    record_.CallStatus = HostServedStatus;
    return price;
}

void HostSession::Publish(const std::string& name, double value) {
    // A plot at a negative bar is still logged and answered with the served status, but no line
    // stores it.
    PlotServed(name, value);
    const std::int32_t bar = record_.CurrentBar;
    if (bar < 0) {
        return;
    }
    PlotLine& line = LineOf(name);
    const auto slot = static_cast<std::size_t>(bar);
    if (slot < line.Values.size()) {
        line.Values[slot] = value;
    } else {
        Store(line, slot, value);
    }
}

void HostSession::Store(PlotLine& line, std::size_t slot, double value) {
    // Bars without a plot become empty slots: with 2 values held, a plot at bar 5 resizes to 5 and
    // then appends the sixth.
    if (slot > line.Values.size()) {
        line.Values.resize(slot);
    }
    line.Values.push_back(value);
}

namespace {

// Plot names are a few characters: compared in place, without a call.
bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

HostSession::PlotLine& HostSession::LineOf(const std::string& name) {
    if (nextLine_ < plots_.size() && SameName(plots_[nextLine_].Name, name)) {
        return plots_[nextLine_++];
    }
    return FindOrAddLine(name);
}

HostSession::PlotLine& HostSession::FindOrAddLine(const std::string& name) {
    for (std::size_t line = 0; line < plots_.size(); ++line) {
        if (SameName(plots_[line].Name, name)) {
            nextLine_ = line + 1;
            return plots_[line];
        }
    }
    PlotLine& line = plots_.emplace_back(PlotLine{name, {}});
    if (record_.BarCount > 0) {
        // Room for the bars known now, so that appending up to that many values moves nothing.
        line.Values.reserve(static_cast<std::size_t>(record_.BarCount));
    }
    nextLine_ = plots_.size();
    return line;
}

void HostSession::Checkout() {
    Note(HostCallKind::BarCheckout, {}, 0.0);
    if (checkout_) {
        checkout_(*this);
    }
}

}  // namespace stand_in
