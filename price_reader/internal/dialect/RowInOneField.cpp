/*
 * Stops a row that came out as a single field although the layout expects numbers in later
 * columns. The field's text is searched for a known separator, and where one is found the error
 * tells a quoted line from a line split by another character.
 */
#include "price_reader/internal/dialect/RowInOneField.h"

#include <algorithm>

#include <fmt/format.h>

#include "price_reader/text_forms/Printable.h"

namespace price_reader {

void RefuseRowInOneField(const CsvRecord& row, const TimedLayout& layout) {
    // Column 0 is within reach of a one-field row, so such a row is suspect only where a number
    // column lies past it; columns set to NoColumn do not count.
    if (row.Fields.size() != 1 ||
        std::none_of(layout.Numbers.begin(), layout.Numbers.end(),
                     [](std::size_t column) { return column != NoColumn && column > 0; })) {
        return;
    }
    const CsvField& field = row.Fields.front();
    const std::size_t at = field.Text.find_first_of(CsvSeparators);
    if (at == std::string_view::npos) {
        return;
    }
    // Asked before the other separator is blamed: in a file by semicolons, the field 1,5;2 has a
    // comma first, yet the semicolon left inside it shows that quotes held the line together.
    if (field.Text.find(layout.Separator) != std::string_view::npos) {
        throw InputError(layout.Name, field.Place.Line, field.Place.Column,
                         fmt::format("the row {} is one field: the whole line stands in quotes",
                                     QuotedExcerpt(field.Text)));
    }
    // Here the file's own separator is absent, so the character found at is named as the one that
    // was used instead.
    throw InputError(layout.Name, field.Place.Line, field.Place.Column,
                     fmt::format("the row {} is one field, its values separated by '{}' where the file's columns "
                                 "are by {}",
                                 QuotedExcerpt(field.Text), Printable(field.Text.substr(at, 1)),
                                 SeparatorName(layout.Separator)));
}

}  // namespace price_reader
