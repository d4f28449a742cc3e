/*
 * Takes the form of the first readable time as the standard for the column. Look records shape,
 * marks and source of that time, Settle copies them to the layout, and CheckTimeFormOfShape holds
 * later times against them.
 */
#include "price_reader/internal/dialect/TimeColumnForm.h"

#include <fmt/format.h>

#include "price_reader/internal/dialect/Shown.h"
#include "price_reader/text_forms/Printable.h"

namespace price_reader {

namespace {

// " (epoch seconds)", or nothing for a written date.
std::string WritingRemark(TimeWriting writing) {
    const std::string_view name = WritingName(writing);
    return name.empty() ? std::string() : fmt::format(" ({})", name);
}

}  // namespace

void TimeColumnFormRule::Look(const CsvRecord& row, const TimedLayout& layout) {
    if (layout.Time >= row.Fields.size()) {
        return;
    }
    const CsvField& time = row.Fields[layout.Time];
    // The order of day and month changes no shape; either reads a date that
    // only one of them fits.
    std::optional<ParsedTime> parsed = ParseTimestamp(time.Text, DayMonthOrder::MonthFirst);
    // A date such as 25/12/2024 fails month first, as there is no month 25, and is read by this
    // second try.
    parsed = parsed ? parsed : ParseTimestamp(time.Text, DayMonthOrder::DayFirst);
    // A time that neither order reads leaves shownBy_ empty, so the rule stays undecided and the
    // next row is looked at.
    if (parsed) {
        shape_ = ShapeOfTime(time.Text, *parsed);
        marks_ = MarksOfTime(time.Text);
        shownBy_ = Shown(time);
    }
}

void TimeColumnFormRule::Settle(TimedLayout& layout) const {
    if (Decided()) {
        layout.TimesWritten = shape_;
        layout.TimesMarked = marks_;
        layout.TimesWrittenBy = shownBy_;
    }
}

void CheckTimeFormOfShape(const CsvField& time, const ParsedTime& parsed, const TimedLayout& layout) {
    // An empty TimesWrittenBy means that no form was settled, so there is nothing to compare with.
    if (layout.TimesWrittenBy.empty()) {
        return;
    }
    const TimeShape shape = ShapeOfTime(time.Text, parsed);
    // The inline check also sends times here whose marks merely differ; they pass as long as the
    // shape is the same.
    if (shape == layout.TimesWritten) {
        return;
    }
    throw InputError(layout.Name, time.Place.Line, time.Place.Column,
                     fmt::format("time {}{} is written in another form than the file's first, {}{}: a file whose "
                                 "times change form is two files pasted together, or one of them is misread",
                                 QuotedExcerpt(time.Text), WritingRemark(shape.Writing), layout.TimesWrittenBy,
                                 WritingRemark(layout.TimesWritten.Writing)));
}

}  // namespace price_reader
