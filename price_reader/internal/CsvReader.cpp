/*
 * Splits text into records in one forward pass, keeping position_, line_ and lineStart_ in step so
 * that places can be given in errors. A constructor settles the separator, then each call of Next
 * skips blank lines, gathers fields through ReadField and steps over the line end. Field texts are
 * views into the input where possible, and otherwise into strings that the record owns. Line ends
 * have to be passed through Advance, since it alone counts lines.
 */
#include "price_reader/internal/CsvReader.h"

#include <algorithm>
#include <utility>

#include "price_reader/internal/dialect/Separator.h"

namespace price_reader {

std::size_t LineEnds(std::string_view text) {
    auto ends = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    // Adds the CRs that no LF follows, as the LF of a CRLF is counted already: "a\r\nb\rc\n" has
    // two LFs and one lone CR, which makes 3.
    for (std::size_t at = text.find('\r'); at != std::string_view::npos; at = text.find('\r', at + 1)) {
        ends += at + 1 == text.size() || text[at + 1] != '\n' ? 1U : 0U;
    }
    return ends;
}

CsvReader::CsvReader(std::string_view text, std::string file) : text_(text), file_(std::move(file)) {
    if (const auto named = NamedSeparator(text_)) {
        separator_ = named->first;
        position_ = named->second;
        if (position_ < text_.size()) {
            Advance();
        }
        SkipBlankLines(true);
        return;
    }
    // Leading comments go first, so that the separators inside them have no say in the detection.
    SkipBlankLines(true);
    separator_ = DetectSeparator(text_.substr(position_));
}

// Neither looks for a "sep=" line nor skips comments. lineStart_ is the offset itself, so columns
// count from 1 there.
CsvReader::CsvReader(std::string_view text, std::string file, char separator, std::size_t offset, std::int64_t line)
    : text_(text), file_(std::move(file)), separator_(separator), position_(offset), line_(line), lineStart_(offset) {}

bool CsvReader::AtLineEnd() const {
    const char c = Peek();
    // Peek gives a 0 byte at the end of the text, which the text may also hold, so the position
    // decides.
    return position_ >= text_.size() || c == '\n' || c == '\r';
}

// Needs position_ inside the text. A CRLF is passed in one step and counts as one line.
void CsvReader::Advance() {
    const char c = text_[position_++];
    if (c == '\r' && Peek() == '\n') {
        ++position_;
    }
    if (c == '\n' || c == '\r') {
        ++line_;
        lineStart_ = position_;
    }
}

void CsvReader::SkipBlankLines(bool comments) {
    while (position_ < text_.size()) {
        std::size_t end = position_;
        while (end < text_.size() && (text_[end] == ' ' || text_[end] == '\t')) {
            ++end;
        }
        const bool comment = comments && end < text_.size() && text_[end] == '#';
        // Returns without moving past the blanks looked at, so a leading tab that separates fields
        // still yields an empty first field. A line of tabs alone is skipped as blank even then.
        if (end < text_.size() && text_[end] != '\n' && text_[end] != '\r' && !comment) {
            return;
        }
        position_ = end;
        while (comment && !AtLineEnd()) {
            ++position_;
        }
        if (position_ < text_.size()) {
            Advance();
        }
    }
}

CsvField CsvReader::ReadField(CsvRecord& record) {
    while (!AtLineEnd() && IsBlank(Peek())) {
        ++position_;
    }
    CsvField field;
    field.Place = Here();
    if (Peek() != '"') {
        const std::size_t start = position_;
        const char* const text = text_.data();
        const std::size_t size = text_.size();
        std::size_t at = position_;
        if (separator_ == BlankSeparator) {
            while (at < size && text[at] != ' ' && text[at] != '\t' && text[at] != '\n' && text[at] != '\r') {
                ++at;
            }
        }
        while (at < size && text[at] != separator_ && text[at] != '\n' && text[at] != '\r') {
            ++at;
        }
        position_ = at;
        std::size_t end = position_;
        while (end > start && IsBlank(text_[end - 1])) {
            --end;
        }
        field.Text = text_.substr(start, end - start);
        return field;
    }
    field.Quoted = true;
    const SourcePlace opening = field.Place;
    const std::size_t start = ++position_;
    // For "a""b" in quotes, the doubled quote starts a copy holding a, then a quote and b are
    // added. Copies sit in a deque because adding to it leaves earlier strings in place, and the
    // views of earlier fields with them.
    std::string* unquoted = nullptr;  // only once the text differs from the bytes between the quotes
    for (;;) {
        if (position_ >= text_.size()) {
            throw InputError(file_, opening.Line, opening.Column, "quoted field is never closed");
        }
        const char c = Peek();
        const bool doubled = c == '"' && position_ + 1 < text_.size() && text_[position_ + 1] == '"';
        if (c == '"' && !doubled) {
            if (unquoted == nullptr) {
                field.Text = text_.substr(start, position_ - start);
            } else {
                field.Text = *unquoted;
            }
            ++position_;
            break;
        }
        if ((doubled || c == '\n' || c == '\r') && unquoted == nullptr) {
            unquoted = &record.Unquoted.emplace_back(text_.substr(start, position_ - start));
        }
        if (doubled) {
            *unquoted += '"';
            position_ += 2;
        } else if (c == '\n' || c == '\r') {
            *unquoted += '\n';
            // Any line break becomes one LF in the copy, while Advance passes a whole CRLF and
            // keeps the line count right.
            Advance();
        } else {
            if (unquoted != nullptr) {
                *unquoted += c;
            }
            ++position_;
        }
    }
    const std::size_t closed = position_;
    while (!AtLineEnd() && IsBlank(Peek())) {
        ++position_;
    }
    // Where blanks separate, the loop above has already passed the separator, so having moved at
    // all is the proof that one was there.
    const bool blanksAfter = separator_ == BlankSeparator && position_ > closed;
    if (!AtLineEnd() && Peek() != separator_ && !blanksAfter) {
        const SourcePlace here = Here();
        throw InputError(file_, here.Line, here.Column, "unexpected text after a closing quote");
    }
    return field;
}

bool CsvReader::Next(CsvRecord& record) {
    SkipBlankLines(false);
    if (position_ >= text_.size()) {
        return false;
    }
    record.Fields.clear();
    record.Unquoted.clear();
    // Taken after the blank lines, so it is the start of a line, as the constructor that takes an
    // offset requires.
    record.Offset = position_;
    record.Cut = false;
    for (;;) {
        const CsvField field = ReadField(record);
        if (record.Fields.size() < MostCsvFields) {
            record.Fields.push_back(field);
        } else {
            record.Cut = true;
            // Nor the text of a field that is not kept.
            if (!record.Unquoted.empty() && field.Text.data() == record.Unquoted.back().data()) {
                record.Unquoted.pop_back();
            }
        }
        if (separator_ == BlankSeparator) {
            // A run of blanks is one separator, and blanks end a line.
            while (!AtLineEnd() && IsBlank(Peek())) {
                ++position_;
            }
            if (!AtLineEnd()) {
                continue;
            }
            break;
        }
        // A separator at the line's end leads to one more, empty field: "1,2," gives three.
        // Trailing blanks in the branch above give none.
        if (Peek() == separator_ && position_ < text_.size()) {
            ++position_;
            continue;
        }
        break;
    }
    // Taken before Advance, which would move the place to the next line.
    record.End = Here();
    if (position_ < text_.size()) {
        Advance();
    }
    return true;
}

}  // namespace price_reader
