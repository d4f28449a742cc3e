#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/kdj/input/InputError.h"

struct CsvField {
    std::string Text;  // unquoted, surrounding blanks removed
    SourcePlace Place;
};

struct CsvRecord {
    std::vector<CsvField> Fields;
    SourcePlace End;  // just past the record's last character
};

// Splits CSV text into records: comma or semicolon separated (whichever the
// first line uses), fields optionally in double quotes with "" for a quote,
// LF or CRLF line ends, blank lines skipped. Places count lines and bytes from
// 1; a line break inside quotes starts a new line.
class CsvReader {
public:
    // `text` must outlive the reader; `file` names it in error messages.
    CsvReader(std::string_view text, std::string file);

    char Separator() const { return separator_; }

    // The next record; false at the end of the text. Throws InputError on a
    // quote that is never closed or is followed by more than blanks.
    bool Next(CsvRecord& record);

private:
    void SkipBlankLines();
    CsvField ReadField();
    char Peek() const { return position_ < text_.size() ? text_[position_] : '\0'; }
    bool AtLineEnd() const;
    void Advance();

    std::string_view text_;
    std::string file_;
    char separator_ = ',';
    std::size_t position_ = 0;
    std::int64_t line_ = 1;
    std::size_t lineStart_ = 0;
};
