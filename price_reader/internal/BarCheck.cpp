/*
 * Counts the bars whose high, low and close contradict each other and keeps the first with its
 * line, for use in messages. Look takes single bars and Add merges the check of later rows; both
 * must follow file order for the first bar to be the file's first. Fault and Warning build their
 * text from that state through Description.
 */
#include "price_reader/internal/BarCheck.h"

#include <fmt/format.h>

#include "price_reader/text_forms/NumberText.h"
#include "price_reader/text_forms/Printable.h"
#include "price_reader/text_forms/SettingText.h"

namespace price_reader {

void BarCheck::Look(const PriceRow& row, std::int64_t line) {
    // Written so that a NaN never counts as a fault: there is none in a file.
    const bool whole = row.High >= row.Low && row.Close >= row.Low && row.Close <= row.High;
    // The count rises only for a faulty bar, and its old value of 0 marks the first, whose line
    // and row are kept.
    if (!whole && count_++ == 0) {
        firstLine_ = line;
        first_ = row;
    }
}

void BarCheck::Add(const BarCheck& later) {
    if (count_ == 0) {
        firstLine_ = later.firstLine_;
        first_ = later.first_;
    }
    count_ += later.count_;
}

std::string BarCheck::Description() const {
    // The high and low are compared first because no close can lie within a reversed range.
    const std::string fault =
        first_.High < first_.Low
            ? fmt::format("its high {} is below its low {}", ShortestText(first_.High), ShortestText(first_.Low))
            : fmt::format("its close {} lies outside its low..high {}..{}", ShortestText(first_.Close),
                          ShortestText(first_.Low), ShortestText(first_.High));
    const std::string more = count_ > 1 ? fmt::format(" ({} such bars in all)", count_) : std::string();
    return fault + more;
}

std::string BarCheck::Fault() const { return fmt::format("line {}: {}", firstLine_, Description()); }

std::optional<std::string> BarCheck::Warning(const std::string& file) const {
    if (count_ == 0) {
        return std::nullopt;
    }
    return fmt::format("warning: {}:{}: {}; the plug-in takes such bars as they stand", NameExcerpt(file), firstLine_,
                       Description());
}

std::string OtherMarkNote(const std::string& file, const TimedLayout& undecided, const BarCheck& bars) {
    const DecimalMark other = OtherMark(undecided.Decimal);
    return fmt::format("note: {}: no number shows the decimal mark (such as {}, which reads either way), and with "
                       "the decimal {} {}: read with the decimal {} ({})",
                       NameExcerpt(file), undecided.DecimalUndecidedBy, MarkName(undecided.Decimal), bars.Fault(),
                       MarkName(other), SettingMark(Setting::Decimal, MarkOption(other)));
}

}  // namespace price_reader
