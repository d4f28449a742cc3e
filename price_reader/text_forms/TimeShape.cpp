/*
 * Reduces a written time to a form that can be compared with another row's. ShapeOfTime takes the
 * kind of number from the parsed form or the digits, and otherwise boils the date down to a
 * pattern of runs and marks. MarksOfTime records instead where the date's other characters stand,
 * for HasMarks to test against later rows. Both rely on DateEnd to leave the time of day out.
 */
#include "price_reader/text_forms/TimeShape.h"

#include "price_reader/text_forms/Digits.h"

namespace price_reader {

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Where the date ends and its time of day begins: at the digits before the
// first ':' (09:30), or at a blank or "T" followed by digits once the date
// has three numbers (2024-01-05 093015).
std::size_t DateEnd(std::string_view text) {
    std::size_t runStart = 0;
    std::size_t runs = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (IsDigit(c)) {
            runStart = at == 0 || !IsDigit(text[at - 1]) ? at : runStart;
            // A run is counted at its last digit, so the blank after 2024-01-05 already finds
            // three.
            runs += at + 1 == text.size() || !IsDigit(text[at + 1]) ? 1U : 0U;
        } else if (c == ':' && at > 0 && IsDigit(text[at - 1])) {
            // Jan 05, 2024 09:30 has only two runs before its last blank, so it ends here, at the
            // 0 of 09.
            return runStart;
        } else if ((c == ' ' || c == 'T') && runs >= 3 && at + 1 < text.size() && IsDigit(text[at + 1])) {
            return at;
        }
    }
    return text.size();
}

}  // namespace

TimeShape ShapeOfTime(std::string_view text, const ParsedTime& parsed) {
    TimeShape shape;
    // Shapes of plain numbers keep Length at 0, so two with the same Writing are equal whatever
    // their digits.
    switch (parsed.Form) {
    case TimeForm::EpochSeconds:
        shape.Writing = TimeWriting::EpochSeconds;
        return shape;
    case TimeForm::EpochMilliseconds:
        shape.Writing = TimeWriting::EpochMilliseconds;
        return shape;
    case TimeForm::EpochMicroseconds:
        shape.Writing = TimeWriting::EpochMicroseconds;
        return shape;
    case TimeForm::EpochNanoseconds:
        shape.Writing = TimeWriting::EpochNanoseconds;
        return shape;
    case TimeForm::Calendar:
        break;
    }
    const std::string_view whole = text.substr(0, text.find('.'));  // a fraction of a second may follow
    // Without a point the second search starts past the end and finds nothing, which passes.
    // 05.01.2024 stops at two digits and goes on as a date.
    if (whole.size() >= 8 && whole.find_first_not_of("0123456789") == std::string_view::npos &&
        text.find_first_not_of("0123456789", whole.size() + 1) == std::string_view::npos) {
        shape.Writing = TimeWriting::Digits;
        return shape;
    }
    std::size_t end = DateEnd(text);
    while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == ',')) {
        --end;
    }
    // Drops the T of 20240105T09:30 but keeps that of OCT, which follows a letter.
    end -= end > 1 && text[end - 1] == 'T' && IsDigit(text[end - 2]) ? 1U : 0U;
    for (std::size_t at = 0; at < end && shape.Length < TimeShape::MostMarks; ++at) {
        const char c = text[at];
        const char mark = IsDigit(c) ? '9' : IsLetter(c) ? 'a' : c;
        // Only runs are merged, so repeated punctuation stays: Jan 05, 2024 becomes "a 9, 9".
        if ((mark == '9' || mark == 'a') && shape.Length > 0 && shape.Marks[shape.Length - 1U] == mark) {
            continue;  // the run goes on
        }
        shape.Marks[shape.Length++] = mark;
    }
    return shape;
}

TimeMarks MarksOfTime(std::string_view text) {
    TimeMarks marks;
    const std::size_t end = DateEnd(text);
    for (std::size_t at = 0; at < end; ++at) {
        if (IsDigit(text[at])) {
            continue;
        }
        // A place above 255 does not fit in At. The empty result has Length 0, which HasMarks
        // always refuses.
        if (marks.Count == TimeMarks::Most || at > 255) {
            return TimeMarks{};
        }
        // Letters are kept as written, so Feb 05 misses the marks of Jan 05 though their shapes
        // are equal.
        marks.At[marks.Count] = static_cast<std::uint8_t>(at);
        marks.Mark[marks.Count++] = text[at];
    }
    marks.Length = text.size();
    return marks;
}

std::string_view WritingName(TimeWriting writing) {
    switch (writing) {
    case TimeWriting::EpochSeconds:
        return "epoch seconds";
    case TimeWriting::EpochMilliseconds:
        return "epoch milliseconds";
    case TimeWriting::EpochMicroseconds:
        return "epoch microseconds";
    case TimeWriting::EpochNanoseconds:
        return "epoch nanoseconds";
    case TimeWriting::Digits:
        return "a date and time as digits";
    case TimeWriting::Date:
        break;
    }
    return {};
}

}  // namespace price_reader
