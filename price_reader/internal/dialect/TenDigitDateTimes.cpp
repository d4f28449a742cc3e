/*
 * Weighs three readings of a time column side by side: epoch seconds and the two entries of
 * Patterns. Look drops a reading at the first row that contradicts it and tracks the range of the
 * epoch values. Settle then stores the one pattern left, leaves the layout alone, or throws.
 * TenDigitTimeOf depends on the pattern that Settle stored.
 */
#include "price_reader/internal/dialect/TenDigitDateTimes.h"

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "price_reader/internal/dialect/EpochUnit.h"
#include "price_reader/internal/dialect/Shown.h"
#include "price_reader/text_forms/Printable.h"

namespace price_reader {

namespace {

// The order matters: index i here is index i in readings_.
constexpr std::array<TenDigitDateTime, 2> Patterns{TenDigitDateTime::YearMonthDayHour,
                                                   TenDigitDateTime::ShortYearMonthDayHourMinute};

bool IsTenDigits(std::string_view text) { return text.size() == 10 && IsPlainInteger(text); }

// Expects digits only. The result is in milliseconds, and ten digits times 1000 stay far below the
// limit of 64 bits.
std::int64_t EpochOf(std::string_view tenDigits) {
    std::int64_t seconds = 0;
    for (const char c : tenDigits) {
        seconds = seconds * 10 + (c - '0');
    }
    return seconds * 1000;
}

// "the time of reading, 2027-01-04" or "the file's last change, 2024-02-01".
std::string LatestName(std::int64_t latest, bool fromFile) {
    return fmt::format("{}, {}", fromFile ? "the file's last change" : "the time of reading",
                       FormatTimestamp(latest, UtcZone, false));
}

}  // namespace

// The bound is in milliseconds, like the times compared with it; the clock stands in when the
// layout has no time of last change.
TenDigitDateTimesRule::TenDigitDateTimesRule(const TimedLayout& layout)
    : latest_(layout.LastModified.value_or(std::chrono::duration_cast<std::chrono::milliseconds>(
                                               std::chrono::system_clock::now().time_since_epoch())
                                               .count())) {}

void TenDigitDateTimesRule::Look(const CsvRecord& row, const TimedLayout& layout) {
    if (layout.Time >= row.Fields.size()) {
        return;
    }
    const CsvField& time = row.Fields[layout.Time];
    const bool tenDigits = IsTenDigits(time.Text);
    // Runs for the first row that has a time field. If that is not ten digits, the rule is decided
    // at once and the layout will not be changed.
    if (std::exchange(first_, false)) {
        decided_ = !tenDigits;
        place_ = time.Place;
        shown_ = Shown(time);
        text_ = QuotedExcerpt(time.Text);
        for (std::size_t i = 0; i < Patterns.size(); ++i) {
            // The 0 for a failed reading is a filler: First is shown only for a reading that still
            // fits.
            readings_[i].First = tenDigits ? ReadTenDigitDateTime(time.Text, Patterns[i]).value_or(0) : 0;
        }
        epoch_.First = tenDigits ? EpochOf(time.Text) : 0;
    }
    // Taken before the loop below, so that the row which ends the last fitting pattern can be told
    // from rows after it.
    const bool fitted = readings_[0].Fits || readings_[1].Fits;
    for (std::size_t i = 0; i < Patterns.size(); ++i) {
        const std::optional<std::int64_t> local = tenDigits ? ReadTenDigitDateTime(time.Text, Patterns[i]) : std::nullopt;
        // A reading that has failed is not revived. For 2024010800 the second pattern fails at
        // once, since 24 is no month, while the first goes on.
        if (readings_[i].Fits && !(local && *local <= latest_)) {
            readings_[i].Fits = false;
            brokenPattern_ = Patterns[i];
        }
    }
    // brokenPattern_ now holds the pattern dropped last; if both fail on the same row, that is the
    // second.
    if (fitted && !readings_[0].Fits && !readings_[1].Fits) {
        brokenAt_ = time.Place;
        broken_ = QuotedExcerpt(time.Text);
    }
    // Any other text counts as epoch 0, which pulls earliestEpoch_ below the accepted range and so
    // keeps Settle from its first error.
    const std::int64_t epoch = tenDigits ? EpochOf(time.Text) : 0;
    epoch_.Fits = epoch_.Fits && tenDigits && epoch >= EarliestEpochTime && epoch < EpochTimesEnd && epoch <= latest_;
    earliestEpoch_ = std::min(earliestEpoch_, epoch);
    latestEpoch_ = std::max(latestEpoch_, epoch);
    // With both patterns gone, further rows cannot change the outcome; a column of epoch seconds
    // usually ends here at its first row.
    decided_ = decided_ || (!readings_[0].Fits && !readings_[1].Fits);
}

void TenDigitDateTimesRule::Settle(TimedLayout& layout) const {
    if (first_ || (!readings_[0].Fits && !readings_[1].Fits)) {
        // Epoch seconds, or no ten digits; those before 1990 or after 2100 are
        // refused where they are read.
        const bool inRange = earliestEpoch_ >= EarliestEpochTime && latestEpoch_ < EpochTimesEnd;
        // Within the range, the epoch reading can have failed only because a time lies after
        // latest_, which is what the message says.
        if (!broken_.empty() && !epoch_.Fits && inRange) {
            throw InputError(layout.Name, brokenAt_.Line, brokenAt_.Column,
                             fmt::format("time {} is no date and time of ten digits, {}, as {} is, and as epoch "
                                         "seconds the times would lie after {}: the file reads neither way",
                                         broken_, TenDigitPattern(brokenPattern_), shown_,
                                         LatestName(latest_, layout.LastModified.has_value())));
        }
        return;
    }
    std::vector<std::string> fitting;
    // At least one pattern fits from here on. The epoch reading goes first in the list, so it is
    // named first if it fits too.
    if (epoch_.Fits) {
        fitting.push_back(fmt::format("epoch seconds ({})", FormatTimestamp(epoch_.First, UtcZone, true)));
    }
    for (std::size_t i = 0; i < Patterns.size(); ++i) {
        if (readings_[i].Fits) {
            fitting.push_back(fmt::format("{} ({})", TenDigitPattern(Patterns[i]),
                                          FormatTimestamp(readings_[i].First, NoZone, true)));
        }
    }
    // Both patterns can fit at once: 2010010100 is hour 00 of 2010-01-01, or 01:00 on October 1 of
    // year 20.
    if (fitting.size() > 1) {
        throw InputError(layout.Name, place_.Line, place_.Column,
                         fmt::format("the times of ten digits, such as {}, read both as {} and as {} in every row, "
                                     "and neither reading is absurd: write the times with marks between their "
                                     "fields, such as 2024-01-08 09:30",
                                     text_, fitting[0], fitting[1]));
    }
    // Exactly one reading is left, and it is a pattern, because the epoch reading alone would have
    // returned above.
    const TenDigitDateTime pattern = readings_[0].Fits ? Patterns[0] : Patterns[1];
    layout.TenDigits = pattern;
    layout.TenDigitsShownBy = shown_;
    // The epoch reading has failed though every row is ten digits, so if the range is kept, the
    // latest time must pass latest_. For example, 2401080930 would be a moment in 2046.
    const std::string absurd = latestEpoch_ >= EpochTimesEnd     ? std::string("after 2100")
                               : earliestEpoch_ < EarliestEpochTime ? std::string("before 1990")
                                                                    : "after " + LatestName(latest_, layout.LastModified.has_value());
    layout.Notes.push_back(fmt::format(
        "note: {}: the times are dates and times of ten digits, {} ({} is {}), not epoch seconds, which would lie {}",
        NameExcerpt(layout.Name), TenDigitPattern(pattern), shown_,
        FormatTimestamp(readings_[pattern == Patterns[0] ? 0 : 1].First, NoZone, true), absurd));
}

// layout.TenDigits must hold a pattern before the call, since it is read without a test.
std::int64_t TenDigitTimeOf(const CsvField& time, const TimedLayout& layout) {
    const std::optional<std::int64_t> local = ReadTenDigitDateTime(time.Text, *layout.TenDigits);
    if (!local) {
        throw InputError(layout.Name, time.Place.Line, time.Place.Column,
                         fmt::format("time {} is no date and time of ten digits, {}, as the file's times are "
                                     "(as {} shows)",
                                     QuotedExcerpt(time.Text), TenDigitPattern(*layout.TenDigits),
                                     layout.TenDigitsShownBy));
    }
    return *local;
}

}  // namespace price_reader
