/*
 * Turns CSV text into records with a cursor that walks a borrowed view. The constructor fixes the
 * separator once; each call of Next skips blank lines, gathers fields through ReadField and steps
 * over the line break. Line breaks go through Advance, which keeps line_ and lineStart_ in step
 * with position_, so that the places in fields and errors stay right. Code that moves position_
 * directly does so within a line.
 */
#include "tools/kdj/input/CsvReader.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The separator that the first line uses outside quotes: a semicolon when it
// has more of them than commas, else a comma.
char DetectSeparator(std::string_view text) {
    std::size_t commas = 0;
    std::size_t semicolons = 0;
    bool quoted = false;
    for (const char c : text) {
        if (c == '"') {
            // A doubled quote flips this twice and so changes nothing. In a,"x;y;z",b the
            // semicolons are passed over, and two commas against none choose the comma.
            quoted = !quoted;
        } else if (!quoted && (c == '\n' || c == '\r')) {
            break;
        } else if (!quoted) {
            commas += c == ',' ? 1U : 0U;
            semicolons += c == ';' ? 1U : 0U;
        }
    }
    return semicolons > commas ? ';' : ',';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace

CsvReader::CsvReader(std::string_view text, std::string file) : text_(text), file_(std::move(file)) {
    // A byte-order mark is not part of the first column's name.
    if (text_.substr(0, 3) == "\xEF\xBB\xBF") {
        position_ = lineStart_ = 3;
    }
    separator_ = DetectSeparator(text_.substr(position_));
}

bool CsvReader::AtLineEnd() const {
    const char c = Peek();
    return position_ >= text_.size() || c == '\n' || c == '\r';
}

void CsvReader::Advance() {
    const char c = text_[position_++];
    // CR and LF together are one line break, so line_ goes up once.
    if (c == '\r' && Peek() == '\n') {
        ++position_;
    }
    if (c == '\n' || c == '\r') {
        ++line_;
        lineStart_ = position_;
    }
}

void CsvReader::SkipBlankLines() {
    while (position_ < text_.size()) {
        // Looks ahead without moving position_: a line that holds text is left as it is, leading
        // blanks included, for ReadField.
        std::size_t end = position_;
        while (end < text_.size() && IsBlank(text_[end])) {
            ++end;
        }
        if (end < text_.size() && text_[end] != '\n' && text_[end] != '\r') {
            return;
        }
        position_ = end;
        if (position_ < text_.size()) {
            Advance();
        }
    }
}

CsvField CsvReader::ReadField() {
    while (!AtLineEnd() && IsBlank(Peek())) {
        ++position_;
    }
    CsvField field;
    // Taken after the leading blanks; with position_ 7 and lineStart_ 4 the column is 4.
    field.Place = SourcePlace{line_, static_cast<std::int64_t>(position_ - lineStart_) + 1};
    if (Peek() != '"') {
        const std::size_t start = position_;
        while (!AtLineEnd() && Peek() != separator_) {
            ++position_;
        }
        field.Text = Trimmed(text_.substr(start, position_ - start));
        return field;
    }
    const SourcePlace opening = field.Place;
    ++position_;
    for (;;) {
        if (position_ >= text_.size()) {
            throw InputError(file_, opening.Line, opening.Column, "quoted field is never closed");
        }
        const char c = Peek();
        // The doubled quote has to be tested before the single one, which would otherwise end the
        // field early.
        if (c == '"' && position_ + 1 < text_.size() && text_[position_ + 1] == '"') {
            field.Text += '"';
            position_ += 2;
        } else if (c == '"') {
            ++position_;
            break;
        } else if (c == '\n' || c == '\r') {
            // A line break inside quotes is stored as one LF, whichever form the text uses.
            field.Text += '\n';
            Advance();
        } else {
            field.Text += c;
            ++position_;
        }
    }
    while (!AtLineEnd() && IsBlank(Peek())) {
        ++position_;
    }
    if (!AtLineEnd() && Peek() != separator_) {
        throw InputError(file_, line_, static_cast<std::int64_t>(position_ - lineStart_) + 1,
                         "unexpected text after a closing quote");
    }
    return field;
}

bool CsvReader::Next(CsvRecord& record) {
    SkipBlankLines();
    if (position_ >= text_.size()) {
        return false;
    }
    record.Fields.clear();
    for (;;) {
        record.Fields.push_back(ReadField());
        // A separator at the end of a line leads to one more round, so "a," gives two fields, the
        // second empty.
        if (Peek() == separator_ && position_ < text_.size()) {
            ++position_;
            continue;
        }
        break;
    }
    record.End = SourcePlace{line_, static_cast<std::int64_t>(position_ - lineStart_) + 1};
    if (position_ < text_.size()) {
        Advance();
    }
    return true;
}
