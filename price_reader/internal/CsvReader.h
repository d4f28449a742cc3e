#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "price_reader/InputError.h"
#include "price_reader/internal/dialect/Separator.h"

namespace price_reader {

struct CsvField {
    std::string_view Text;  // unquoted, surrounding blanks removed
    SourcePlace Place;
    bool Quoted = false;
};

// The most fields a record keeps: those after them are read but not kept, so
// that a line of separators alone takes no room.
inline constexpr std::size_t MostCsvFields = 4096;

// One record; its fields' texts point into the reader's text or into the
// record itself, so a record is moved, never copied.
struct CsvRecord {
    std::vector<CsvField> Fields;
    SourcePlace End;             // just past the record's last character
    std::size_t Offset = 0;      // of its first character in the text
    std::deque<std::string> Unquoted;  // quoted fields that needed their "" or line breaks undone
    bool Cut = false;            // it had more than MostCsvFields fields

    CsvRecord() = default;
    CsvRecord(CsvRecord&&) = default;
    CsvRecord& operator=(CsvRecord&&) = default;
    CsvRecord(const CsvRecord&) = delete;
    CsvRecord& operator=(const CsvRecord&) = delete;
};

// Splits CSV text into records: fields separated by the character that a first
// line "sep=;" names, or by a comma, semicolon, tab or "|", whichever the first
// line uses most outside quotes (on a tie the one that is not a comma, since
// commas also stand inside numbers), or by runs of blanks when it uses none of
// them but has blanks between its words (aligned columns), optionally in
// double quotes with "" for a quote; LF, CRLF or CR line ends; blank lines
// skipped, and lines starting with "#" before the first record too. Places
// count lines and bytes from 1; a line break inside quotes starts a new line.
// The line ends in `text` as the reader counts them: LF, CRLF or a lone CR
// ends one.
std::size_t LineEnds(std::string_view text);

class CsvReader {
public:
    // `text` must outlive the reader and its records; `file` names it in error
    // messages.
    CsvReader(std::string_view text, std::string file);
    // Goes on in text that a reader of the same separator has split before:
    // `offset` starts a line, and that line is `line`.
    CsvReader(std::string_view text, std::string file, char separator, std::size_t offset, std::int64_t line);

    char Separator() const { return separator_; }
    // Where the next record would start, and its line.
    std::size_t Position() const { return position_; }
    std::int64_t Line() const { return line_; }

    // The next record; false at the end of the text. Throws InputError on a
    // quote that is never closed or is followed by more than blanks.
    bool Next(CsvRecord& record);

private:
    void SkipBlankLines(bool comments);
    CsvField ReadField(CsvRecord& record);
    char Peek() const { return position_ < text_.size() ? text_[position_] : '\0'; }
    bool IsBlank(char c) const {
        return (c == ' ' || c == '\t') && (c != separator_ || separator_ == BlankSeparator);
    }
    bool AtLineEnd() const;
    void Advance();
    SourcePlace Here() const { return {line_, static_cast<std::int64_t>(position_ - lineStart_) + 1}; }

    std::string_view text_;
    std::string file_;
    char separator_ = ',';
    std::size_t position_ = 0;
    std::int64_t line_ = 1;
    std::size_t lineStart_ = 0;
};

}  // namespace price_reader
