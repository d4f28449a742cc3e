/*
 * Finds a header that stands below lines of plain text, so that reading can begin there.
 * BannerAboveHeader first tries the file's start, then walks down line by line and hands the rest
 * of the text to HeaderAt, which reads one record and asks what its names mean. The offset, line
 * and separator returned are what a CsvReader needs to start at that header.
 */
#include "price_reader/internal/dialect/HeaderBanner.h"

#include <algorithm>

#include <fmt/format.h>

#include "price_reader/internal/CsvReader.h"
#include "price_reader/internal/dialect/Separator.h"
#include "price_reader/text_forms/Printable.h"

namespace price_reader {

namespace {

bool NamesTime(const std::optional<ColumnMeaning>& meaning) {
    return meaning == ColumnMeaning::Timestamp || meaning == ColumnMeaning::Date ||
           meaning == ColumnMeaning::TimeOfDay;
}

// The offset in `text` of the record it starts with (past blank and comment
// lines) where that record is a header naming a time and every column
// `wanted` requires; none otherwise. A line that does not read as a record
// (a quote never closed) is no header.
std::optional<std::size_t> HeaderAt(std::string_view text, const std::string& name,
                                    const std::vector<WantedColumn>& wanted) {
    CsvRecord record;
    try {
        CsvReader reader(text, name);
        if (!reader.Next(record)) {
            return std::nullopt;
        }
    } catch (const InputError&) {
        return std::nullopt;
    }
    std::vector<std::string_view> names;
    for (const CsvField& field : record.Fields) {
        names.push_back(field.Text);
    }
    const std::vector<std::optional<ColumnMeaning>> meanings = MeaningsOfNames(names).Meanings;
    // MeaningsOfNames gives one entry a column, empty for a word not known. MayBeMissing is not
    // looked at, so a required column counts here even where PlaceColumns would let it go.
    const bool named = std::any_of(meanings.begin(), meanings.end(), NamesTime) &&
                       std::all_of(wanted.begin(), wanted.end(), [&](const WantedColumn& column) {
                           return !column.Required ||
                                  std::find(meanings.begin(), meanings.end(), column.Meaning) != meanings.end();
                       });
    return named ? std::optional(record.Offset) : std::nullopt;
}

bool IsBlankLine(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

}  // namespace

std::optional<HeaderBanner> BannerAboveHeader(std::string_view text, const std::string& name,
                                              const std::vector<WantedColumn>& wanted) {
    if (HeaderAt(text, name, wanted) || text.starts_with("sep=") || text.starts_with("\"sep=")) {
        return std::nullopt;
    }
    std::size_t lines = 0;
    std::string_view first;
    std::int64_t firstLine = 0;
    std::int64_t line = 1;
    // Blank lines are not counted, so with nine lines of text passed the tenth is still tried as
    // the header before the search ends.
    for (std::size_t start = 0; start < text.size() && lines <= MostBannerLines; ++line) {
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        const std::string_view here = text.substr(start, end - start);
        if (!IsBlankLine(here)) {
            // HeaderAt passes over blank and comment lines, so an offset other than 0 means a
            // header further down; taking it here would pair it with this line's offset and
            // number.
            if (lines > 0 && HeaderAt(text.substr(start), name, wanted) == 0) {
                return HeaderBanner{
                    start, line, DetectSeparator(text.substr(start)),
                    fmt::format("note: {}: skipped {} line{} of text above the header, the first on line {} ({})",
                                NameExcerpt(name), lines, lines == 1 ? "" : "s", firstLine, QuotedExcerpt(first))};
            }
            if (lines++ == 0) {
                first = here;
                firstLine = line;
            }
        }
        // A \r\n is one line end: stepping by one would count an extra line and put the header's
        // line number off.
        start = end + (text.substr(end, 2) == "\r\n" ? 2 : 1);
    }
    return std::nullopt;
}

}  // namespace price_reader
