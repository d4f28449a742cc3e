/*
 * Finds instruments whose rows are mixed by recording, for each instrument column, the stretches
 * of rows that hold one value. Take feeds it row by row and throws at a value that comes back,
 * while Join replays the stretches of a later piece and only reports it. Both rest on Follow, so
 * pieces have to be joined in file order.
 */
#include "price_reader/internal/InstrumentTurns.h"

#include <algorithm>

#include <fmt/format.h>

#include "price_reader/Layout.h"
#include "price_reader/internal/Instruments.h"
#include "price_reader/text_forms/Printable.h"
#include "price_reader/text_forms/SettingText.h"

namespace price_reader {

std::optional<std::size_t> InstrumentTurns::Column::Follow(std::string_view value, std::int64_t firstLine,
                                                           std::int64_t lastLine) {
    if (!Stretches.empty() && Stretches.back().Value == value) {
        Stretches.back().LastLine = lastLine;
        return std::nullopt;
    }
    // The index stored is the one the new stretch gets just below. For A, A, B, A the stretches
    // are A and B, and the last A returns 0, its earlier stretch.
    const auto [stretch, added] = StretchOf.try_emplace(std::string(value), Stretches.size());
    if (!added) {
        return stretch->second;
    }
    Stretches.push_back(Stretch{std::string(value), firstLine, lastLine});
    return std::nullopt;
}

void InstrumentTurns::Take(const CsvRecord& record, std::string_view text, const TimedLayout& layout) {
    columns_.resize(layout.Instruments.size());
    for (std::size_t i = 0; i < layout.Instruments.size(); ++i) {
        const std::size_t at = layout.Instruments[i].Column;
        // A short record or an empty field leaves the current stretch open, so A, empty, A is no
        // return.
        if (at >= record.Fields.size() || record.Fields[at].Text.empty()) {
            continue;
        }
        const CsvField& field = record.Fields[at];
        Column& column = columns_[i];
        if (const std::optional<std::size_t> earlier = column.Follow(field.Text, field.Place.Line, field.Place.Line)) {
            // Its stretch is not the last, so another follows it.
            const Stretch& before = column.Stretches[*earlier];
            const Stretch& between = column.Stretches[*earlier + 1];
            throw InputError(layout.Name, field.Place.Line, field.Place.Column,
                             fmt::format("the file holds the rows of several instruments in turn: {} {} here and "
                                         "on line {}, {} on line {} between them (the rows name {}); {} "
                                         "takes one instrument's rows, such as {}",
                                         layout.Instruments[i].Name, QuotedExcerpt(field.Text), before.LastLine,
                                         QuotedExcerpt(between.Value), between.FirstLine,
                                         InstrumentsNamed(text, layout), SettingMark(Setting::Symbol, "VALUE"),
                                         SettingMark(Setting::Symbol, Excerpt(field.Text))));
        }
    }
}

bool InstrumentTurns::Join(const InstrumentTurns& later) {
    // A piece that took no rows has no columns yet, so either side may be the shorter.
    columns_.resize(std::max(columns_.size(), later.columns_.size()));
    for (std::size_t i = 0; i < later.columns_.size(); ++i) {
        Column& column = columns_[i];
        for (const Stretch& stretch : later.columns_[i].Stretches) {
            // Tests whether there is an earlier stretch, not its index, as 0 is a return too. A, B
            // joined with B, C extends B and adds C; joined with A it gives true, with the
            // stretches before that already merged.
            if (column.Follow(stretch.Value, stretch.FirstLine, stretch.LastLine)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace price_reader
