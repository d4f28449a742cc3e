#pragma once

// Whether a file's dates put the day or the month first: --dayfirst says
// so; else the first date that only one order reads (13/01/2024) decides it;
// else, when some date reads either way, month first with a warning that
// names --dayfirst. A file whose first date has no day/month form
// (2024-01-05, epoch seconds) is not searched. A date of the other order, or
// one of that form after dates that told nothing, is then an error.

#include <optional>
#include <string>

#include "price_reader/Layout.h"
#include "price_reader/internal/CsvReader.h"

namespace price_reader {

// The order before any row is seen: the setting's, or month first.
void StartDateOrder(TimedLayout& layout, const ReadOptions& options);

class DateOrderRule {
public:
    explicit DateOrderRule(const TimedLayout& layout) : shown_(!layout.OrderShownBy.empty()) {}
    void Look(const CsvRecord& row, const TimedLayout& layout);
    bool Decided() const { return shown_ || !wanted_; }
    void Settle(TimedLayout& layout) const;

private:
    bool shown_;
    bool wanted_ = true;  // as the first row's date has a day/month form
    bool first_ = true;
    DayMonthOrder order_ = DayMonthOrder::MonthFirst;
    std::string shownBy_;
    std::string ambiguous_;  // the first date that reads either way, and its line
};

// The error at a date that contradicts the file's order (`forced`, the order
// the date forces), or that could be read either way where no earlier date
// decided the order.
[[noreturn]] void RefuseDateOrder(const CsvField& date, const TimedLayout& layout,
                                  std::optional<DayMonthOrder> forced);

// Throws it at such a date; inline, as it is asked of every row.
inline void CheckDateOrder(const CsvField& date, const TimedLayout& layout) {
    if (layout.Order == DayMonthOrder::YearFirst) {
        return;  // day and month follow the year in that order
    }
    const std::optional<DayMonthOrder> forced = ForcedOrder(date.Text);
    if ((forced && *forced != layout.Order) || (layout.OrderShownBy.empty() && DayMonthOrderMatters(date.Text))) {
        RefuseDateOrder(date, layout, forced);
    }
}

}  // namespace price_reader
