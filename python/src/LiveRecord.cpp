/*
 * Keeps one plug-in session whose last bar changes with the price, and recalculates after each
 * change. Load fills an empty session and calculates the whole history; after that Open appends a
 * bar, while Tick widens the last bar and hands it to Update, which replaces it. Open and Update
 * both end in Recalculate, which points the record at the last bar and runs Execute once.
 */
#include "python/src/LiveRecord.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace kdj::python {

LiveRecord::LiveRecord(std::shared_ptr<const stand_in::PluginLibrary> plugin, const Lengths& lengths)
    : plugin_(std::move(plugin)) {
    session_.SetParams({lengths.begin(), lengths.end()});
}

void LiveRecord::Load(std::vector<stand_in::PriceBar> bars, KdjColumns out) {
    if (!session_.Bars().empty()) {
        throw std::logic_error("the chart holds bars already");
    }
    session_.SetBars(std::move(bars));
    CalculateFromFirstBar(*plugin_, session_, out);
}

KdjValues LiveRecord::Open(double price) {
    session_.AppendBar(stand_in::PriceBar{price, price, price});
    return Recalculate();
}

namespace {

void RequireBar(const stand_in::HostSession& session) {
    if (session.Bars().empty()) {
        throw std::logic_error("no bar on the chart: open one first");
    }
}

}  // namespace

KdjValues LiveRecord::Tick(double price) {
    RequireBar(session_);
    const stand_in::PriceBar& bar = session_.Bars().back();
    return Update(stand_in::PriceBar{std::max(bar.High, price), std::min(bar.Low, price), price});
}

KdjValues LiveRecord::Update(const stand_in::PriceBar& bar) {
    RequireBar(session_);
    session_.SetBar(session_.Bars().size() - 1, bar);
    return Recalculate();
}

KdjValues LiveRecord::Last() const {
    RequireBar(session_);
    return ValuesAt(session_, session_.Bars().size() - 1);
}

// Needs at least one bar, or size minus one would wrap around: Open appends first and Update calls
// RequireBar.
KdjValues LiveRecord::Recalculate() {
    const std::size_t bar = session_.Bars().size() - 1;
    session_.Record().CurrentBar = static_cast<std::int32_t>(bar);
    plugin_->Execute(&session_.Record());
    return ValuesAt(session_, bar);
}

}  // namespace kdj::python
