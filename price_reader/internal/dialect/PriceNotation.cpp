/*
 * Decides which of two notations a file's prices are in and reads prices by it. StartPriceNotation
 * comes first, because PriceNotationRule takes a filled NotationShownBy, when it is made, as a
 * decision already reached. Look is then given rows until one decides, Settle writes the result to
 * the layout, and ReadPrice reads by that. An empty NotationShownBy means throughout that nothing
 * has decided, and ReadPrice is stricter then.
 */
#include "price_reader/internal/dialect/PriceNotation.h"

#include <fmt/format.h>

#include "price_reader/internal/dialect/Shown.h"
#include "price_reader/text_forms/Printable.h"
#include "price_reader/text_forms/SettingText.h"

namespace price_reader {

namespace {

std::string_view NotationWords(PriceNotation notation) {
    return notation == PriceNotation::Decimal ? "decimal numbers" : "points and 32nds";
}

InputError OtherNotation(const CsvField& field, std::string_view name, const TimedLayout& layout,
                         PriceNotation written) {
    // With nothing decided the message names the setting that would read this price; otherwise it
    // says what fixed the notation.
    const std::string decided = layout.NotationShownBy.empty()
                                    ? fmt::format("no earlier price is; {} reads them",
                                                  SettingMark(Setting::Notation, NotationName(written)))
                                    : fmt::format("the file's prices are {} ({})", NotationWords(layout.Notation),
                                                  layout.NotationShownBy);
    return InputError(layout.Name, field.Place.Line, field.Place.Column,
                      fmt::format("{} {} is written in {}, but {}", name, QuotedExcerpt(field.Text),
                                  NotationWords(written), decided));
}

// A price that reads both ways where no price decides.
InputError BothReadings(std::string_view name, SourcePlace place, std::string_view text, const TimedLayout& layout) {
    // `text` must be one that NotationShownBy gave as Either, since both readings are dereferenced
    // unchecked. For 110'175 they are 110.546875, which is 110 and 17.5/32, and 110175.
    return InputError(
        layout.Name, place.Line, place.Column,
        fmt::format("{} {} reads as points and 32nds, {}, or as thousands grouped by an apostrophe, {}, and no price "
                    "of the file shows which: {} reads 32nds, {} thousands",
                    name, QuotedExcerpt(text), ShortestText(*ReadThirtySeconds(text)),
                    ShortestText(*ReadNumber(text, layout.Decimal)),
                    SettingMark(Setting::Notation, NotationName(PriceNotation::ThirtySeconds)),
                    SettingMark(Setting::Notation, NotationName(PriceNotation::Decimal))));
}

}  // namespace

void StartPriceNotation(TimedLayout& layout, const ReadOptions& options) {
    if (options.Notation) {
        layout.Notation = *options.Notation;
        layout.NotationShownBy = SettingMark(Setting::Notation, NotationName(*options.Notation));
    }
}

void PriceNotationRule::Look(const CsvRecord& row, const TimedLayout& layout) {
    for (std::size_t i = 0; i < layout.Wanted.size() && !decided_; ++i) {
        const std::size_t column = layout.Numbers[i];
        // Columns that are not required have no say, and a row too short to hold the column is
        // passed over.
        if (!layout.Wanted[i].Required || column >= row.Fields.size()) {
            continue;
        }
        const CsvField& field = row.Fields[column];
        const std::optional<NotationShown> shown = NotationShownBy(field.Text);
        // Keeps the first such price but goes on looking, as a later one may still decide. The
        // text is copied, so it does not depend on the row.
        if (shown == NotationShown::Either && eitherText_.empty()) {
            eitherName_ = layout.Wanted[i].Name;
            eitherPlace_ = field.Place;
            eitherText_ = field.Text;
        } else if (shown == NotationShown::ThirtySeconds || shown == NotationShown::Decimal) {
            shown_ = *shown == NotationShown::ThirtySeconds ? PriceNotation::ThirtySeconds : PriceNotation::Decimal;
            shownAt_ = Shown(field);
            // A decimal price needs no second reading: shownAs_ is used in the note on 32nds
            // alone.
            const std::optional<double> price = shown_ == PriceNotation::ThirtySeconds
                                                    ? ReadThirtySeconds(field.Text)
                                                    : std::optional<double>();
            shownAs_ = price ? ShortestText(*price) : std::string();
            decided_ = true;
        }
    }
}

void PriceNotationRule::Settle(TimedLayout& layout) const {
    // Tests shownAt_ and not decided_, which is also true when the setting chose the notation; the
    // layout then already holds the choice and is left as it is.
    if (!shownAt_.empty()) {
        layout.Notation = shown_;
        layout.NotationShownBy = "as " + shownAt_ + " shows";
        if (shown_ == PriceNotation::ThirtySeconds) {
            layout.Notes.push_back(fmt::format("note: {}: the prices are points and 32nds ({} is {})",
                                               NameExcerpt(layout.Name), shownAt_, shownAs_));
        }
        return;
    }
    // Reached when no price decided. If none read both ways either, the layout keeps its notation
    // and an empty NotationShownBy.
    if (!decided_ && !eitherText_.empty()) {
        throw BothReadings(eitherName_, eitherPlace_, eitherText_, layout);
    }
}

std::optional<double> ReadPrice(const CsvField& field, std::string_view name, const TimedLayout& layout) {
    if (layout.Notation == PriceNotation::Decimal) {
        if (const std::optional<double> price = ReadNumber(field.Text, layout.Decimal)) {
            // Where no price decided (the first rows of a stream), one that
            // reads both ways is not taken as either.
            if (layout.NotationShownBy.empty() && field.Text.find('\'') != std::string_view::npos &&
                NotationShownBy(field.Text) == NotationShown::Either) {
                throw BothReadings(name, field.Place, field.Text, layout);
            }
            return price;
        }
        // ReadNumber has failed by now, so a price such as 110-17+ gets an error that names its
        // notation; anything else is left to the caller as empty.
        if (NotationShownBy(field.Text) == NotationShown::ThirtySeconds) {
            throw OtherNotation(field, name, layout, PriceNotation::ThirtySeconds);
        }
        return std::nullopt;
    }
    if (const std::optional<double> price = ReadThirtySeconds(field.Text)) {
        return price;
    }
    // Must stand before the ReadNumber below, which would otherwise take a decimal fraction such
    // as 110.25 as a price in a file of 32nds.
    if (NotationShownBy(field.Text) == NotationShown::Decimal) {
        throw OtherNotation(field, name, layout, PriceNotation::Decimal);
    }
    return ReadNumber(field.Text, layout.Decimal);  // a whole number of points (110)
}

}  // namespace price_reader
