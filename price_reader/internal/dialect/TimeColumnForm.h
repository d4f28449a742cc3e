#pragma once

// The form of a file's times, decided once from the first row with a time:
// epoch seconds, milliseconds or microseconds, a date and time as digits, or
// a date of one written shape (separators, order of its numbers, month
// names), with or without a time of day. A row of another form is an error
// naming both lines: a file whose times change form is two files pasted
// together, or a misreading of one of them.

#include "price_reader/Layout.h"
#include "price_reader/internal/CsvReader.h"

namespace price_reader {

class TimeColumnFormRule {
public:
    explicit TimeColumnFormRule(const TimedLayout&) {}
    void Look(const CsvRecord& row, const TimedLayout& layout);
    bool Decided() const { return !shownBy_.empty(); }
    void Settle(TimedLayout& layout) const;

private:
    TimeShape shape_;
    TimeMarks marks_;
    std::string shownBy_;
};

// Throws InputError at a time written in another form than the first.
void CheckTimeFormOfShape(const CsvField& time, const ParsedTime& parsed, const TimedLayout& layout);

// The same, inline for the rows written like the first but for their digits,
// as most files write every row.
inline void CheckTimeColumnForm(const CsvField& time, const ParsedTime& parsed, const TimedLayout& layout) {
    const bool dates = layout.TimesWritten.Writing == TimeWriting::Date ||
                       layout.TimesWritten.Writing == TimeWriting::Digits;
    if (!(parsed.Form == TimeForm::Calendar && dates && HasMarks(time.Text, layout.TimesMarked))) {
        CheckTimeFormOfShape(time, parsed, layout);
    }
}

}  // namespace price_reader
