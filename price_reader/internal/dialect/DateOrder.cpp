/*
 * Works out from the date fields whether the day or the month comes first, and words the errors
 * for dates that don't fit. StartDateOrder has to run before a DateOrderRule is built, as the
 * constructor takes a filled OrderShownBy for a decision. Look then gathers evidence inside the
 * rule, row by row, and Settle writes it to the layout. An empty OrderShownBy means that nothing
 * has decided yet.
 */
#include "price_reader/internal/dialect/DateOrder.h"

#include <utility>

#include <fmt/format.h>

#include "price_reader/internal/dialect/Shown.h"
#include "price_reader/text_forms/Printable.h"
#include "price_reader/text_forms/SettingText.h"

namespace price_reader {

namespace {

std::string_view OrderName(DayMonthOrder order) {
    return order == DayMonthOrder::DayFirst ? "day first" : "month first";
}

}  // namespace

// YearFirst wins when both options are set; with neither, OrderShownBy stays as it was and the
// rows may decide.
void StartDateOrder(TimedLayout& layout, const ReadOptions& options) {
    if (options.YearFirst) {
        layout.Order = DayMonthOrder::YearFirst;
        layout.OrderShownBy = SettingMark(Setting::YearFirst);
    } else if (options.DayFirst) {
        layout.Order = DayMonthOrder::DayFirst;
        layout.OrderShownBy = SettingMark(Setting::DayFirst);
    }
}

// first_ is cleared before the length check, so a first row too short to hold a time leaves
// wanted_ true and later rows are still searched.
void DateOrderRule::Look(const CsvRecord& row, const TimedLayout& layout) {
    const bool first = std::exchange(first_, false);
    if (layout.Time >= row.Fields.size()) {
        return;
    }
    const CsvField& field = row.Fields[layout.Time];
    wanted_ = first ? HasDayMonthForm(field.Text) : wanted_;
    if (shown_ || !wanted_) {
        return;
    }
    // 13/01/2024 forces an order and ends the search; a date that reads either way is only
    // remembered, and the search goes on.
    if (const std::optional<DayMonthOrder> forced = ForcedOrder(field.Text)) {
        order_ = *forced;
        shownBy_ = "as " + Shown(field) + " shows";
        shown_ = true;
    } else if (ambiguous_.empty() && DayMonthOrderMatters(field.Text)) {
        ambiguous_ = Shown(field);
    }
}

void DateOrderRule::Settle(TimedLayout& layout) const {
    if (layout.Order == DayMonthOrder::YearFirst) {
        return;  // the year comes first, and day and month after it in that order
    }
    // Empty whenever a setting decided, since Look then returns before it fills shownBy_; so the
    // rows never override a setting.
    if (!shownBy_.empty()) {
        layout.Order = order_;
        layout.OrderShownBy = shownBy_;
    } else if (layout.OrderShownBy.empty() && !ambiguous_.empty()) {
        // Filling this in makes CheckDateOrder accept later dates that read either way, while one
        // that forces the other order is still refused, with this text as the reason.
        layout.OrderShownBy = "since the earlier dates read either way, such as " + ambiguous_;
        layout.Notes.push_back(fmt::format(
            "warning: {}: no date has a day above 12, so whether the day or the month comes first cannot be told "
            "(such as {}); read month first; {} reads the day first",
            NameExcerpt(layout.Name), ambiguous_, SettingMark(Setting::DayFirst)));
    }
}

void RefuseDateOrder(const CsvField& date, const TimedLayout& layout, std::optional<DayMonthOrder> forced) {
    // In a file read month first, 13/01/2024 forces the day first, so the message says "before".
    if (forced && *forced != layout.Order) {
        throw InputError(layout.Name, date.Place.Line, date.Place.Column,
                         fmt::format("date {} puts the day {} the month, but the file is read {} ({})",
                                     QuotedExcerpt(date.Text), *forced == DayMonthOrder::DayFirst ? "before" : "after",
                                     OrderName(layout.Order),
                                     layout.OrderShownBy.empty() ? "as no earlier date tells" : layout.OrderShownBy));
    }
    // Only where the rows are read as they come: a whole file's rows all
    // decide before any is read.
    throw InputError(layout.Name, date.Place.Line, date.Place.Column,
                     fmt::format("date {} may put the day or the month first, and no date before it, from {} on, "
                                 "tells which; {} puts the day first",
                                 QuotedExcerpt(date.Text), layout.TimesWrittenBy, SettingMark(Setting::DayFirst)));
}

}  // namespace price_reader
