#pragma once

// The dialect decisions made from a file's rows. The reading loop gives each
// row with values, in file order, to every rule that has not decided, and
// stops looking once all have; then each settles its decision into the
// layout, with its note or warning, in the order listed here (the order of
// the notes). Every rule is a plain type with:
//   explicit Rule(const TimedLayout&)  starts, decided already where a setting says
//   void Look(const CsvRecord&, const TimedLayout&)
//   bool Decided() const
//   void Settle(TimedLayout&) const    may throw InputError where the rows leave two readings
// and the check of later rows against its decision is a free function of
// its file, called where a row's field is read.

#include <tuple>

#include "price_reader/internal/dialect/DateOrder.h"
#include "price_reader/internal/dialect/DecimalMark.h"
#include "price_reader/internal/dialect/PriceNotation.h"
#include "price_reader/internal/dialect/SpreadsheetDays.h"
#include "price_reader/internal/dialect/TenDigitDateTimes.h"
#include "price_reader/internal/dialect/TimeColumnForm.h"
#include "price_reader/internal/dialect/YearFirst.h"

namespace price_reader {

using RowRules = std::tuple<SpreadsheetDaysRule, TimeColumnFormRule, TenDigitDateTimesRule, DecimalMarkRule,
                            PriceNotationRule, YearFirstRule, DateOrderRule>;

template <typename... Rule>
std::tuple<Rule...> StartRules(const std::tuple<Rule...>*, const TimedLayout& layout) {
    return std::tuple<Rule...>(Rule(layout)...);
}

inline RowRules StartRowRules(const TimedLayout& layout) {
    return StartRules(static_cast<const RowRules*>(nullptr), layout);
}

inline bool AllDecided(const RowRules& rules) {
    return std::apply([](const auto&... rule) { return (rule.Decided() && ...); }, rules);
}

inline void LookAtRow(RowRules& rules, const CsvRecord& row, const TimedLayout& layout) {
    std::apply([&](auto&... rule) { ((rule.Decided() ? void() : rule.Look(row, layout)), ...); }, rules);
}

inline void SettleRowRules(const RowRules& rules, TimedLayout& layout) {
    std::apply([&](const auto&... rule) { (rule.Settle(layout), ...); }, rules);
}

}  // namespace price_reader
