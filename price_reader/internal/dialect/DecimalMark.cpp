#include "price_reader/internal/dialect/DecimalMark.h"

#include <fmt/format.h>

#include "price_reader/internal/dialect/Shown.h"
#include "price_reader/text_forms/Printable.h"
#include "price_reader/text_forms/SettingText.h"

namespace price_reader {

namespace {

// A number with a mark that shows neither reading (1,234 or 1.234).
bool ReadsEitherWay(std::string_view text) {
    return text.find_first_of(".,") != std::string_view::npos && ReadNumber(text, DecimalMark::Point) &&
           ReadNumber(text, DecimalMark::Comma);
}

// The line that says which mark a file was read with when no number shows it,
// and how to read it with the other.
std::string DecimalWarning(const TimedLayout& layout, std::string_view number) {
    const DecimalMark other = OtherMark(layout.Decimal);
    return fmt::format("warning: {}: no number shows the decimal mark (such as {}, which reads either way): read "
                       "with the decimal {}, as {}; {} reads it as {}",
                       NameExcerpt(layout.Name), layout.DecimalUndecidedBy, MarkName(layout.Decimal),
                       *ReadNumber(number, layout.Decimal), SettingMark(Setting::Decimal, MarkOption(other)),
                       *ReadNumber(number, other));
}

}  // namespace

void StartDecimalMark(TimedLayout& layout, const ReadOptions& options) {
    // Without a number that shows it, a file separated by semicolons writes
    // decimal commas, any other one decimal points.
    layout.Decimal = layout.Separator == ';' ? DecimalMark::Comma : DecimalMark::Point;
    if (options.Decimal) {
        layout.Decimal = *options.Decimal;
        layout.DecimalShownBy = SettingMark(Setting::Decimal, MarkOption(*options.Decimal));
    }
}

void DecimalMarkRule::Look(const CsvRecord& row, const TimedLayout& layout) {
    // Only prices decide: a volume takes no part in K, D and J, and one that
    // does not read is left out rather than the file refused.
    for (std::size_t i = 0; i < layout.Wanted.size() && !decided_; ++i) {
        const std::size_t column = layout.Numbers[i];
        if (layout.Wanted[i].Required && column < row.Fields.size()) {
            const std::string_view number = row.Fields[column].Text;
            if (const std::optional<DecimalMark> mark = DecimalMarkShown(number)) {
                shown_ = *mark;
                shownBy_ = "as " + Shown(row.Fields[column]) + " shows";
                decided_ = true;
            } else if (undecidedBy_.empty() && ReadsEitherWay(number)) {
                undecidedBy_ = Shown(row.Fields[column]);
                undecided_ = number;
            }
        }
    }
}

void DecimalMarkRule::Settle(TimedLayout& layout) const {
    if (!shownBy_.empty()) {
        layout.Decimal = shown_;
        layout.DecimalShownBy = shownBy_;
    } else if (layout.DecimalShownBy.empty() && !undecided_.empty()) {
        layout.DecimalUndecidedBy = undecidedBy_;
        layout.Notes.push_back(DecimalWarning(layout, undecided_));
    }
}

std::string OtherMarkRemark(std::string_view price, const TimedLayout& layout) {
    const std::optional<DecimalMark> shown = DecimalMarkShown(price);
    return shown && *shown != layout.Decimal && !layout.DecimalShownBy.empty()
               ? fmt::format(" with the file's decimal {} ({})", MarkName(layout.Decimal), layout.DecimalShownBy)
               : std::string();
}

}  // namespace price_reader
