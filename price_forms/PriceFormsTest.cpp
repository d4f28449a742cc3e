// Every form of the corpus read through the library: the bars to the last
// bit, the notes in order, or the refusal with its place.

#include <charconv>
#include <filesystem>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "price_forms/CorpusForms.h"
#include "price_forms/PriceForm.h"
#include "price_reader/InputError.h"
#include "price_reader/PriceFile.h"
#include "price_reader/text_forms/SettingText.h"

namespace {

using price_forms::PriceForm;

// Turns a form's settings into the reader's options; a setting the form does not give keeps the
// default of ReadOptions, and a later one of the same name replaces an earlier.
price_reader::ReadOptions OptionsOf(const std::vector<price_forms::Setting>& settings) {
    price_reader::ReadOptions options;
    for (const price_forms::Setting& setting : settings) {
        if (setting.Name == "dayfirst") {
            options.DayFirst = true;
        } else if (setting.Name == "yearfirst") {
            options.YearFirst = true;
        } else if (setting.Name == "decimal") {
            options.Decimal =
                setting.Value == "," ? price_reader::DecimalMark::Comma : price_reader::DecimalMark::Point;
        } else if (setting.Name == "encoding") {
            options.Encoding = setting.Value;
        } else if (setting.Name == "symbol") {
            options.Symbol = setting.Value;
        } else if (setting.Name == "notation") {
            options.Notation = setting.Value == "32nds" ? price_reader::PriceNotation::ThirtySeconds
                                                        : price_reader::PriceNotation::Decimal;
        } else {
            // What remains is "columns", since ReadExpectation has refused names outside its list.
            // ParseColumnList throws std::invalid_argument for a list it cannot take.
            options.Columns = price_reader::ParseColumnList(setting.Value);
        }
    }
    return options;
}

// 2024-01-11 for a midnight on the file's clock, else 2024-03-15T09:31:30.250
// with Z or the offset the file wrote.
std::string TimeText(std::int64_t time, price_reader::WrittenZone zone) {
    using namespace std::chrono;
    // NoZone and UtcZone are markers, so they are ruled out before the zone is used as minutes
    // from UTC.
    const bool offset = zone != price_reader::NoZone && zone != price_reader::UtcZone;
    // The time counts milliseconds; adding the offset, 60000 to the minute, gives the clock time
    // the file wrote. With zone 330 the clock is 19800000 ms ahead.
    const std::int64_t local = offset ? time + std::int64_t{zone} * 60000 : time;
    // Rounds down rather than towards zero, so a time before 1970 still falls on its own day: -1
    // ms is the last millisecond of 1969-12-31, and the rest of the day below is never negative.
    const sys_days day = floor<days>(sys_time<milliseconds>(milliseconds(local)));
    const year_month_day date(day);
    std::string text = fmt::format("{:04}-{:02}-{:02}", static_cast<int>(date.year()),
                                   static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    const std::int64_t ms = local - duration_cast<milliseconds>(day.time_since_epoch()).count();
    // Only a time without a zone shortens to the date; a midnight in UTC is still written out as
    // T00:00:00Z.
    if (ms == 0 && zone == price_reader::NoZone) {
        return text;
    }
    // For 34290250 ms into the day this gives 9 hours, 571 % 60 = 31 minutes and 34290 % 60 = 30
    // seconds; the 250 left over is added below.
    text += fmt::format("T{:02}:{:02}:{:02}", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60);
    if (ms % 1000 != 0) {
        text += fmt::format(".{:03}", ms % 1000);
    }
    if (zone == price_reader::UtcZone) {
        return text + "Z";
    }
    if (offset) {
        // The sign is written apart from the absolute values, because -30 / 60 is 0 and would lose
        // it: -30 gives "-00:30".
        text += fmt::format("{}{:02}:{:02}", zone < 0 ? '-' : '+', std::abs(zone) / 60, std::abs(zone) % 60);
    }
    return text;
}

// The shortest digits that read back as the very double; "-" for none.
std::string NumberText(double value) {
    if (std::isnan(value)) {
        return "-";
    }
    // Fixed notation needs 309 digits for the largest double and somewhat over 320 characters for
    // the tiniest, so the buffer holds any finite value. to_chars writes no terminator, hence the
    // string is built from the end it returns.
    char digits[400];
    const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed).ptr;
    return std::string(digits, end);
}

// Writes the fields in the order of the expectation's columns, with open and volume only where the
// file has them, so that BarsText of both sides can be compared as text.
std::vector<std::vector<std::string>> BarsOf(const price_reader::PriceFile& file) {
    std::vector<std::vector<std::string>> bars;
    for (const price_reader::PriceRow& row : file.Rows) {
        bars.push_back({TimeText(row.Time, row.Zone)});
        if (file.HasOpen) {
            bars.back().push_back(NumberText(row.Open));
        }
        bars.back().insert(bars.back().end(), {NumberText(row.High), NumberText(row.Low), NumberText(row.Close)});
        if (file.HasVolume) {
            bars.back().push_back(NumberText(row.Volume));
        }
    }
    return bars;
}

// The notes as the expectation writes them: "note the times ...", the
// settings in them worded by the front end.
std::string NotesText(const std::vector<std::string>& notes, const std::string& name, price_reader::FrontEnd frontEnd) {
    std::string text;
    for (const std::string& keyed : notes) {
        const std::string note = price_reader::WordSettings(keyed, frontEnd);
        // The first ": " ends the kind and AfterName takes off the path, so "note: prices.csv: the
        // times" becomes "note the times". A note that lacks either is marked "unnamed", which
        // shows it in the comparison instead of dropping it.
        const std::size_t colon = note.find(": ");
        const std::string kind = colon == std::string::npos ? "" : note.substr(0, colon);
        const std::optional<std::string> words =
            colon == std::string::npos ? std::nullopt : price_forms::AfterName(note.substr(colon + 2), name);
        text += words ? kind + " " + *words + "\n" : "unnamed " + note + "\n";
    }
    return text;
}

// The expected side of the comparison, in the same layout as the overload above. An entry without
// Python words of its own must read the same from both front ends.
std::string NotesText(const std::vector<price_forms::Message>& messages, price_reader::FrontEnd frontEnd) {
    std::string text;
    for (const price_forms::Message& message : messages) {
        const bool python = frontEnd == price_reader::FrontEnd::Python && !message.PythonText.empty();
        text += message.Kind + " " + (python ? message.PythonText : message.Text) + "\n";
    }
    return text;
}

class PriceForms : public ::testing::TestWithParam<PriceForm> {};

// A form passes by being read or by being refused, whichever it expects; the other outcome fails
// and prints what the reader gave in the expectation's layout. Each form has a temporary folder of
// its own, so dated copies of different forms do not meet.
TEST_P(PriceForms, ReadAsTheirExpectationSays) {
    const PriceForm& form = GetParam();
    const std::string path =
        price_forms::InputToRead(form, std::filesystem::temp_directory_path() / "price_forms_test" / form.Name)
            .string();
    const price_reader::ReadOptions options = OptionsOf(form.Settings);
    try {
        const price_reader::PriceFile file = price_reader::ReadPriceFile(path, options);
        const std::string bars = price_forms::BarsText(BarsOf(file));
        const std::string notes = NotesText(file.Notes, path, price_reader::FrontEnd::CommandLine);
        // An ASSERT, as it must leave the test here: a form with an error has no columns, and the
        // checks below index them.
        ASSERT_TRUE(form.Error.empty()) << "read, not refused; it gave\n" << notes << "bars\ntime"
                                       << (file.HasOpen ? " open" : "") << " high low close"
                                       << (file.HasVolume ? " volume\n" : "\n") << bars;
        EXPECT_EQ(notes, NotesText(form.Messages, price_reader::FrontEnd::CommandLine));
        EXPECT_EQ(NotesText(file.Notes, path, price_reader::FrontEnd::Python),
                  NotesText(form.Messages, price_reader::FrontEnd::Python));
        EXPECT_EQ(file.HasVolume, form.Columns.back() == "volume");
        EXPECT_EQ(file.HasOpen, form.Columns[1] == "open");
        EXPECT_EQ(bars, price_forms::BarsText(form.Bars));
    } catch (const price_reader::InputError& error) {
        // If the form should have been read, its Error is empty and the comparison below fails
        // with the refusal shown. A message that does not begin with the path is compared whole.
        const auto words = [&](price_reader::FrontEnd frontEnd) {
            const std::string message = price_reader::WordSettings(error.what(), frontEnd);
            return price_forms::AfterName(message, path).value_or(message);
        };
        EXPECT_EQ(words(price_reader::FrontEnd::CommandLine), form.Error)
            << "it gave\nerror " << words(price_reader::FrontEnd::CommandLine) << "\n";
        EXPECT_EQ(words(price_reader::FrontEnd::Python), form.PythonError.empty() ? form.Error : form.PythonError)
            << "Python's words:\n  python: " << words(price_reader::FrontEnd::Python) << "\n";
    }
}

// CorpusForms runs while the tests are being registered, not inside one. The form's name becomes
// part of the test's name, for which GoogleTest accepts only letters, digits and underscores,
// without duplicates; the stems of corpus files must keep to that.
INSTANTIATE_TEST_SUITE_P(Library, PriceForms, ::testing::ValuesIn(price_forms::CorpusForms()),
                         [](const ::testing::TestParamInfo<PriceForm>& form) { return form.param.Name; });

}  // namespace
