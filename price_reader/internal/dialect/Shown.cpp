/*
 * Joins a field's line number and quoted excerpt, so that notes and errors can point to it.
 */
#include "price_reader/internal/dialect/Shown.h"

#include <fmt/format.h>

#include "price_reader/text_forms/Printable.h"

namespace price_reader {

std::string Shown(const CsvField& field) {
    return fmt::format("line {} {}", field.Place.Line, QuotedExcerpt(field.Text));
}

}  // namespace price_reader
