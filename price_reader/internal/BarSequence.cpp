/*
 * Sorts rows taken in file order into new bars, dropped repeats and errors. A row passes the
 * direction check first, then is held against the last kept row: its time, its instruments, its
 * prices and at last all its numbers. That kept row, previous_, is the state these checks share.
 * The counts of dropped rows gather beside it, so Notes tells the whole story only after the last
 * row is taken.
 */
#include "price_reader/internal/BarSequence.h"

#include <cmath>

#include <fmt/format.h>

#include "price_reader/InputError.h"

#include "price_reader/internal/Instruments.h"
#include "price_reader/text_forms/Printable.h"
#include "price_reader/text_forms/SettingText.h"

namespace price_reader {

namespace {

// Said where no column names the instrument, which the rows of one time with
// other prices may be of.
std::string UnnamedInstrumentsRemark() {
    return "; if the file holds several instruments, name the column that tells them apart as symbol in " +
    SettingMark(Setting::Columns) + " and take one with " + SettingMark(Setting::Symbol, "VALUE");
}

// The same values, a missing one (NaN) the same as another missing one.
bool SameNumber(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

bool SameNumbers(const TimedRow& a, const TimedRow& b) {
    for (std::size_t i = 0; i < MostNumbers; ++i) {
        if (!SameNumber(a.Numbers[i], b.Numbers[i])) {
            return false;
        }
    }
    return true;
}

// Numbers[i] belongs to Wanted[i]. Numbers that are not required are passed over, so a difference
// in them alone does not make two rows conflict.
bool SamePrices(const TimedRow& a, const TimedRow& b, const TimedLayout& layout) {
    for (std::size_t i = 0; i < layout.Wanted.size(); ++i) {
        if (layout.Wanted[i].Required && !SameNumber(a.Numbers[i], b.Numbers[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

BarSequence::BarSequence(std::string_view text, const TimedLayout& layout) : text_(text), layout_(layout) {}

bool BarSequence::Take(const TimedRow& row) {
    try {
        direction_.Take(row, layout_.Name);
    } catch (const InputError&) {
        // Mixed instruments can also make times turn back, so their message replaces the direction
        // error when the instrument fields differ. previous_ must be set by now: direction_ must
        // not throw at the first row.
        if (std::optional<InputError> several = SeveralInstruments(text_, layout_, *previous_, row)) {
            throw *several;
        }
        throw;
    }
    // Repeats do not replace previous_. With equal prices and volumes 5, 7, 5 at one time, the
    // second row counts as a volume repeat and the third as an exact one, as it equals the first.
    if (!previous_ || row.Time != previous_->Time) {
        previous_ = row;
        return true;
    }
    // Asked before the prices are compared: two instruments with equal prices at one time would
    // otherwise pass for a repeat and lose a row.
    if (std::optional<InputError> several = SeveralInstruments(text_, layout_, *previous_, row)) {
        throw *several;
    }
    if (!SamePrices(row, *previous_, layout_)) {
        // A row at midnight in its own zone counts as not intraday and never gets the remark about
        // the clock.
        const bool intraday = !IsMidnight(row.Time, row.Zone);
        throw InputError(layout_.Name, row.Place.Line, row.Place.Column,
                         fmt::format("time {} again, with other prices than on line {}: one time is one bar{}{}",
                                     FormatTimestamp(row.Time, row.Zone, intraday), previous_->Place.Line,
                                     intraday && LocalClockMayRepeat(row.Time, row.Zone) ? ClockSetBackRemark
                                                                                         : std::string_view(),
                                     layout_.Instruments.empty() ? UnnamedInstrumentsRemark() : std::string()));
    }
    const bool exact = SameNumbers(row, *previous_);
    // The count before the increment is 0 only at the first repeat of its kind, so later ones
    // leave the noted line alone.
    if ((exact ? repeats_ : volumeRepeats_)++ == 0) {
        (exact ? firstRepeatLine_ : firstVolumeRepeatLine_) = row.Place.Line;
    }
    return false;
}

std::vector<std::string> BarSequence::Notes() const {
    std::vector<std::string> notes;
    if (repeats_ > 0) {
        notes.push_back(fmt::format("note: {}: dropped {} row{} that repeat{} the row before exactly, the first on "
                                    "line {}",
                                    NameExcerpt(layout_.Name), repeats_, repeats_ == 1 ? "" : "s",
                                    repeats_ == 1 ? "s" : "",
                                    firstRepeatLine_));
    }
    if (volumeRepeats_ > 0) {
        notes.push_back(fmt::format("note: {}: dropped {} row{} that repeat{} the time and prices of the row before "
                                    "with another volume (the first row's volume kept), the first on line {}",
                                    NameExcerpt(layout_.Name), volumeRepeats_, volumeRepeats_ == 1 ? "" : "s",
                                    volumeRepeats_ == 1 ? "s" : "", firstVolumeRepeatLine_));
    }
    return notes;
}

}  // namespace price_reader
