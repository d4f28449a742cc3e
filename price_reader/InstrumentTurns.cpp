/*
 * Tracks, for each instrument column, the stretches of rows that name the same value, so that rows
 * of interleaved instruments are caught. Take feeds in one row at a time and throws when a value
 * comes back after another; Join appends the stretches of later rows and only reports such a
 * return. Both need their input in file order, since a value continues a stretch only if it equals
 * the last one's.
 */
#include "price_reader/InstrumentTurns.h"

#include <algorithm>

#include <fmt/format.h>

#include "price_reader/Instruments.h"
#include "price_reader/TimedCsv.h"

namespace price_reader {

void InstrumentTurns::Take(const CsvRecord& record, std::string_view text, const TimedLayout& layout) {
    columns_.resize(layout.Instruments.size());
    for (std::size_t i = 0; i < layout.Instruments.size(); ++i) {
        const std::size_t at = layout.Instruments[i].Column;
        // A row too short for the column, or with an empty field, neither ends a stretch nor
        // starts one: A, empty, A is one stretch.
        if (at >= record.Fields.size() || record.Fields[at].Text.empty()) {
            continue;
        }
        const CsvField& field = record.Fields[at];
        Column& column = columns_[i];
        if (!column.Stretches.empty() && column.Stretches.back().Value == field.Text) {
            column.Stretches.back().LastLine = field.Place.Line;
            continue;
        }
        const auto [stretch, added] = column.StretchOf.try_emplace(std::string(field.Text), column.Stretches.size());
        if (!added) {
            // Its stretch is not the last, so another follows it.
            const Stretch& before = column.Stretches[stretch->second];
            const Stretch& between = column.Stretches[stretch->second + 1];
            throw InputError(layout.Name, field.Place.Line, field.Place.Column,
                             fmt::format("the file holds the rows of several instruments in turn: {} {} here and "
                                         "on line {}, {} on line {} between them (the rows name {}); --symbol VALUE "
                                         "takes one instrument's rows, such as --symbol {}",
                                         layout.Instruments[i].Name, QuotedExcerpt(field.Text), before.LastLine,
                                         QuotedExcerpt(between.Value), between.FirstLine,
                                         InstrumentsNamed(text, layout), Excerpt(field.Text)));
        }
        column.Stretches.push_back(Stretch{std::string(field.Text), field.Place.Line, field.Place.Line});
    }
}

bool InstrumentTurns::Join(const InstrumentTurns& later) {
    columns_.resize(std::max(columns_.size(), later.columns_.size()));
    for (std::size_t i = 0; i < later.columns_.size(); ++i) {
        Column& column = columns_[i];
        for (const Stretch& stretch : later.columns_[i].Stretches) {
            if (!column.Stretches.empty() && column.Stretches.back().Value == stretch.Value) {
                column.Stretches.back().LastLine = stretch.LastLine;
                continue;
            }
            // Returning here leaves the columns partly joined, so after true this object no longer
            // describes all the rows.
            if (!column.StretchOf.try_emplace(stretch.Value, column.Stretches.size()).second) {
                return true;
            }
            column.Stretches.push_back(stretch);
        }
    }
    return false;
}

}  // namespace price_reader
