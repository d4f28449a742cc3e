// Forms of a price file built in code (the corpus in price_forms/ holds the rest):
// each gives the table of the plain form.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "price_reader/PriceFile.h"
#include "tools/kdj/tests/KdjProgram.h"

namespace {

// The six bars, to be written in the shapes of downloaded files.
struct Bar {
    // Two digits in each bar below, so the formats can put it straight after "2024-01-" or
    // "202401" without padding.
    int Day;  // of January 2024
    double Open, High, Low, Close;
};
// The same bars as the plain form: each shape made from them is held against the table of that
// form, so a number changed here breaks nearly all the forms at once. The 13th and 14th are
// missing because they were a weekend.
const Bar Six[] = {{11, 10, 12, 8, 11},     {12, 11, 13, 9, 10},      {15, 10, 11, 10, 10.5},
                   {16, 10.5, 14, 9.5, 13}, {17, 12, 12.5, 10.5, 11}, {18, 11, 13.5, 11, 13}};

// A header line, then a line per bar, oldest first or newest first.
std::string Shaped(const std::string& header, const std::function<std::string(const Bar&)>& line,
                   bool newestFirst = false) {
    std::string text = header;
    // The count and the 5 below both follow from the six entries of the array and have to change
    // with it.
    for (std::size_t i = 0; i < 6; ++i) {
        // Newest first, i = 0 takes entry 5 (the 18th) and i = 5 takes entry 0 (the 11th).
        text += line(Six[newestFirst ? 5 - i : i]);
    }
    return text;
}

// The six bars under a header of date, open, high, low and close in another
// language, separated by `separator`.
std::string UnderHeader(const std::string& header, char separator) {
    // The separator is only put into the rows. The header comes with its own already in it, and
    // the two must agree.
    return Shaped(header + "\n", [separator](const Bar& b) {
        // Numbered arguments let the one separator {0} stand in all four gaps: with a semicolon
        // the third bar becomes 2024-01-15;10;11;10;10.5.
        return fmt::format("2024-01-{1}{0}{2}{0}{3}{0}{4}{0}{5}\n", separator, b.Day, b.Open, b.High, b.Low, b.Close);
    });
}

// One case of the parameterized test. The entries are filled in by position, so a new field
// belongs at the end with a default, as Table has, or every entry has to be changed.
struct Form {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores only.
    const char* Name;
    // The whole content of the file, header and line ends included.
    std::string Text;
    // Put on the command line after the file's path, an option and its value as separate strings.
    std::vector<std::string> Options;
    const char* Note;  // part of what kdj says on standard error; nothing when null
    // Needed where the times come out differently from the plain form: 2024-01-12T01:00+01:00 is
    // the same moment as midnight UTC, but is printed as 01:00:00+01:00.
    const char* Table = nullptr;  // the table it gives, when not the plain form's
};

const Form Forms[] = {
    {"plain", SixBars, {}, nullptr},
    {"day_first_dashes",
     "date,open,high,low,close\n"
     "11-01-2024,10,12,8,11\n"
     "12-01-2024,11,13,9,10\n"
     "15-01-2024,10,11,10,10.5\n"
     "16-01-2024,10.5,14,9.5,13\n"
     "17-01-2024,12,12.5,10.5,11\n"
     "18-01-2024,11,13.5,11,13\n",
     {},
     nullptr},
    {"date_and_minute_as_one_number",
     Shaped("time,open,high,low,close\n",
            [](const Bar& b) {
                // Twelve digits, year to minute: the 11th at midnight is 202401110000.
                return fmt::format("202401{}0000,{},{},{},{}\n", b.Day, b.Open, b.High, b.Low, b.Close);
            }),
     {},
     nullptr},
    {"iso_midnight_with_zones",
     "datetime,open,high,low,close\n"
     "2024-01-11T00:00:00Z,10,12,8,11\n"
     "2024-01-12T01:00+01:00,11,13,9,10\n"
     "2024-01-15 00:00:00.000,10,11,10,10.5\n"
     "2024-01-16T00:00Z,10.5,14,9.5,13\n"
     "2024-01-17,12,12.5,10.5,11\n"
     "2024-01-17T19:00:00-0500,11,13.5,11,13\n",
     {},
     nullptr,
     // UTC midnights, two of them written on other clocks, which they keep.
     "time,K,D,J,Ref1,Ref2\n"
     "2024-01-11 00:00:00,75,75,75,20,80\n"
     "2024-01-12 01:00:00+01:00,61.53846153846154,70.51282051282051,43.58974358974359,20,80\n"
     "2024-01-15 00:00:00,53.57142857142857,63.369963369963365,33.97435897435899,20,80\n"
     "2024-01-16 00:00:00,59.375,58.16163003663004,61.80173992673993,20,80\n"
     "2024-01-17 00:00:00,61.76470588235294,58.23704481792716,68.82002801120451,20,80\n"
     "2024-01-17 19:00:00-05:00,72.22222222222221,64.45397603485839,87.75871459694986,20,80\n"},
    // Separators and header names.
    {"bracketed_headers_semicolons",
     Shaped("<DATE>;<OPEN>;<HIGH>;<LOW>;<CLOSE>;<VOL>\n",
            [](const Bar& b) {
                return fmt::format("202401{};{};{};{};{};100\n", b.Day, b.Open, b.High, b.Low, b.Close);
            }),
     {},
     nullptr},
    {"single_letters",
     Shaped("D,O,H,L,C,V\n",
            [](const Bar& b) {
                return fmt::format("2024-01-{},{},{},{},{},5\n", b.Day, b.Open, b.High, b.Low, b.Close);
            }),
     {},
     nullptr},
    {"names_with_a_price_suffix_beside_an_adjusted_close",
     Shaped("Date,Open Price,High Price,Low Price,Close Price,Adj Close\n",
            [](const Bar& b) {
                // The adjusted close is half the close, 5.5 for the first bar, so taking it for
                // the close would change the table.
                return fmt::format("2024-01-{},{},{},{},{},{}\n", b.Day, b.Open, b.High, b.Low, b.Close, b.Close / 2);
            }),
     {},
     nullptr},
    {"close_as_last_in_epoch_milliseconds_under_open_time",
     Shaped("open_time,open,high,low,last,volume,close_time\n",
            [](const Bar& b) {
                // 1704931200000 is 2024-01-11 00:00 UTC in milliseconds and 86400000 is one day,
                // so the 12th starts at 1705017600000. The multiplication is done in 64 bits.
                const std::int64_t start = 1704931200000 + (b.Day - 11) * std::int64_t{86400000};
                // The bar ends one millisecond before the next one starts. The header has
                // close_time but no plain close, so the price has to come from "last" and the time
                // from open_time.
                return fmt::format("{},{},{},{},{},9,{}\n", start, b.Open, b.High, b.Low, b.Close, start + 86399999);
            }),
     {},
     nullptr},
    {"open_time_with_a_blank_and_a_close_time",
     Shaped("Open time,Open,High,Low,Close,Volume,Close time\n",
            [](const Bar& b) {
                const std::int64_t start = 1704931200000 + (b.Day - 11) * std::int64_t{86400000};
                // Here "Close" and "Close time" stand in one header, and only the first is a
                // price.
                return fmt::format("{},{},{},{},{},9,{}\n", start, b.Open, b.High, b.Low, b.Close, start + 86399999);
            }),
     {},
     nullptr},
    {"bracketed_headers_commas",
     Shaped("<DATE>,<TIME>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOL>\n",
            [](const Bar& b) {
                // The time of 00:00 in its own column must join the date to give midnight, which
                // prints as in the plain form.
                return fmt::format("2024.01.{},00:00,{},{},{},{},7\n", b.Day, b.Open, b.High, b.Low, b.Close);
            }),
     {},
     nullptr},
    // Files without a header, or with names in another language.
    {"no_header_date_and_time_named_by_columns",
     Shaped("",
            [](const Bar& b) {
                return fmt::format("2024.01.{},00:00,{},{},{},{},100\n", b.Day, b.Open, b.High, b.Low, b.Close);
            }),
     {"--columns", "date,time,open,high,low,close,volume"},
     nullptr},
    {"header_in_another_language_renamed_by_columns",
     Shaped("Datum;Er\xC3\xB6" "ffnung;Hoch;Tief;Schluss;Umsatz\n",
            [](const Bar& b) {
                // The names of --columns take the place of the header line, and "-" stands
                // opposite the Umsatz field. In that header the literal is split after \xB6
                // because a hex escape would otherwise swallow the letters "ff". Days 11 and 12
                // could also be months; the 15th and later show that the day comes first.
                return fmt::format("{}.01.2024;{};{};{};{};1\n", b.Day, b.Open, b.High, b.Low, b.Close);
            }),
     {"--columns", "date,open,high,low,close,-"},
     nullptr},
    // Numbers.
    {"quoted_decimal_commas_between_commas",
     Shaped("date,open,high,low,close\n",
            [](const Bar& b) {
                const auto comma = [](double price) {
                    // Two decimals are always written, so there is a point for the next line to
                    // find: 10.5 becomes "10.50" and then "10,50", quotes included.
                    std::string text = fmt::format("\"{:.2f}\"", price);
                    text[text.find('.')] = ',';
                    return text;
                };
                // Only the quotes tell a decimal comma from a separating one: the row has five
                // fields but eight commas.
                return fmt::format("2024-01-{},{},{},{},{}\n", b.Day, comma(b.Open), comma(b.High), comma(b.Low),
                                   comma(b.Close));
            }),
     {},
     nullptr},
    {"trailing_euro_signs",
     Shaped("date;open;high;low;close\n",
            [](const Bar& b) {
                // The escapes are the three UTF-8 bytes of the euro sign, set off from the number
                // by a blank.
                return fmt::format("2024-01-{};{} \xE2\x82\xAC;{} \xE2\x82\xAC;{} \xE2\x82\xAC;{} \xE2\x82\xAC\n", b.Day,
                                   b.Open, b.High, b.Low, b.Close);
            }),
     {},
     nullptr},
    // Dates.
    {"day_month_name_year",
     Shaped("date,open,high,low,close\n",
            [](const Bar& b) { return fmt::format("{}-Jan-2024,{},{},{},{}\n", b.Day, b.Open, b.High, b.Low, b.Close); }),
     {},
     nullptr},
    {"day_full_month_name_year",
     Shaped("date;open;high;low;close\n",
            [](const Bar& b) {
                return fmt::format("{} January 2024;{};{};{};{}\n", b.Day, b.Open, b.High, b.Low, b.Close);
            }),
     {},
     nullptr},
    {"two_digit_years",
     Shaped("date,open,high,low,close\n",
            [](const Bar& b) { return fmt::format("{}.01.24,{},{},{},{}\n", b.Day, b.Open, b.High, b.Low, b.Close); }),
     {},
     nullptr},
    // Rows.
    {"newest_first",
     Shaped("date,open,high,low,close\n",
            [](const Bar& b) { return fmt::format("2024-01-{},{},{},{},{}\n", b.Day, b.Open, b.High, b.Low, b.Close); },
            true),
     {},
     "the times go backwards (newest first): read from the last row to the first"},
    // Times other than midnight keep the offset the file wrote.
    {"intraday_times_with_an_offset",
     "Datetime,Open,High,Low,Close\n2024-03-15 09:30:00-04:00,10,12,8,11\n2024-03-15 09:31:30.250-04:00,11,13,9,10\n",
     {},
     nullptr,
     "time,K,D,J,Ref1,Ref2\n2024-03-15 09:30:00-04:00,75,75,75,20,80\n"
     "2024-03-15 09:31:30.250-04:00,61.53846153846154,70.51282051282051,43.58974358974359,20,80\n"},
    // One instrument per series.
    {"one_symbol_taken_by_a_japanese_code_column",
     Shaped("\u65E5\u4ED8,\u9298\u67C4\u30B3\u30FC\u30C9,\u59CB\u5024,\u9AD8\u5024,\u5B89\u5024,\u7D42\u5024\n",
            [](const Bar& b) {
                // Two rows for each date, one per code. The rows of 6758 have other prices, so
                // letting any of them through would change the table.
                return fmt::format("2024-01-{0},7203,{1},{2},{3},{4}\n2024-01-{0},6758,1,2,0.5,1.5\n", b.Day, b.Open,
                                   b.High, b.Low, b.Close);
            }),
     {"--symbol", "7203"},
     nullptr},
    {"one_symbol_taken_of_a_file_without_a_header",
     Shaped("",
            [](const Bar& b) {
                // The symbol that is not wanted comes first on each date, so taking the first one
                // found would fail.
                return fmt::format("MSFT;2024-01-{0};1;2;0.5;1.5\nAAPL;2024-01-{0};{1};{2};{3};{4}\n", b.Day, b.Open,
                                   b.High, b.Low, b.Close);
            }),
     {"--columns", "symbol,date,open,high,low,close", "--symbol", "AAPL"},
     nullptr},
    // Also read: weekday dates.
    {"long_weekday_dates",
     Shaped("Date;Open;High;Low;Close\n",
            [](const Bar& b) {
                // Indexed by day less 11: the 11th was a Thursday, and the 18th takes the last
                // entry, index 7. The two empty names fill the weekend, for which there is no bar.
                static const char* const Weekdays[] = {"Thursday", "Friday", "", "", "Monday", "Tuesday", "Wednesday",
                                                       "Thursday"};
                // The date itself holds two commas, as in "Thursday, January 11, 2024", so the
                // line must be split at the semicolons.
                return fmt::format("{}, January {}, 2024;{};{};{};{}\n", Weekdays[b.Day - 11], b.Day, b.Open, b.High,
                                   b.Low, b.Close);
            }),
     {},
     nullptr},
    // Volumes.
    {"a_volume_that_does_not_read_leaves_the_volumes_out",
     "date,open,high,low,close,volume\n2024-01-11,10,12,8,11,100\n2024-01-12,11,13,9,10,n/a\n"
     "2024-01-15,10,11,10,10.5,100\n2024-01-16,10.5,14,9.5,13,100\n2024-01-17,12,12.5,10.5,11,1 lot\n"
     "2024-01-18,11,13.5,11,13,100\n",
     {},
     ":6:28: volume \"1 lot\" is not a number: the file is read without its volume"},
    // Header words of the common languages, and the words for the close.
    {"spanish_header", UnderHeader("Fecha,Apertura,M\xC3\xA1ximo,M\xC3\xADnimo,Cierre", ','), {}, nullptr},
    {"french_header", UnderHeader("Date;Ouverture;Plus haut;Plus bas;Cl\xC3\xB4ture", ';'), {}, nullptr},
    {"portuguese_header", UnderHeader("Data,Abertura,M\xC3\xA1xima,M\xC3\xADnima,Fechamento", ','), {}, nullptr},
    {"italian_header", UnderHeader("Data,Apertura,Massimo,Minimo,Chiusura", ','), {}, nullptr},
    {"japanese_header", UnderHeader("\xE6\x97\xA5\xE4\xBB\x98,\xE5\xA7\x8B\xE5\x80\xA4,\xE9\xAB\x98\xE5\x80\xA4,"
                                    "\xE5\xAE\x89\xE5\x80\xA4,\xE7\xB5\x82\xE5\x80\xA4", ','),
     {}, nullptr},
    {"russian_header_in_capitals",
     UnderHeader("\xD0\x94\xD0\x90\xD0\xA2\xD0\x90,\xD0\x9E\xD1\x82\xD0\xBA\xD1\x80.,\xD0\x9C\xD0\xB0\xD0\xBA\xD1\x81.,"
                 "\xD0\x9C\xD0\xB8\xD0\xBD.,\xD0\xA6\xD0\xB5\xD0\xBD\xD0\xB0", ','),
     {}, nullptr},
    {"trade_date_and_settle", UnderHeader("Trade Date,Open,High,Low,Settle", ','), {}, nullptr},
    {"date_utc", UnderHeader("Date(UTC),Open,High,Low,Close", ','), {}, nullptr},
    {"date_slash_time", UnderHeader("Date/Time,Open,High,Low,Close", ','), {}, nullptr},
    {"close_before_last_before_price_before_settle",
     Shaped("Date,Settle,Price,Last,Close,Open,High,Low\n",
            [](const Bar& b) {
                // The columns to be passed over hold 4, 3 and 2 times the close: 44, 33 and 22 for
                // the first bar, against a true close of 11. Each wrong choice therefore shows in
                // the table.
                return fmt::format("2024-01-{},{},{},{},{},{},{},{}\n", b.Day, b.Close * 4, b.Close * 3, b.Close * 2,
                                   b.Close, b.Open, b.High, b.Low);
            }),
     {},
     nullptr},
    {"last_before_price",
     Shaped("Price,Date,Open,High,Low,Last\n",
            [](const Bar& b) {
                // Price comes first in the line and is double the close, so the choice must go by
                // name and not by position.
                return fmt::format("{},2024-01-{},{},{},{},{}\n", b.Close * 2, b.Day, b.Open, b.High, b.Low, b.Close);
            }),
     {},
     nullptr},
    // Other forms.
    {"dashes_in_a_holiday_row",
     "date,open,high,low,close\n2024-01-11,10,12,8,11\n2024-01-12,11,13,9,10\n2024-01-13,-,-,-,-\n"
     "2024-01-15,10,11,10,10.5\n2024-01-16,10.5,14,9.5,13\n2024-01-17,12,12.5,10.5,11\n2024-01-18,11,13.5,11,13\n",
     {},
     "skipped 1 row without values (empty, null, NaN, n/a or the like), the first on line 4"},
    // Floods of line ends and separators take no room and change nothing.
    {"floods_of_blank_lines_and_separators",
     "date,open,high,low,close\n2024-01-11,10,12,8,11\n" + std::string(10000, '\n') + "2024-01-12,11,13,9,10" +
         std::string(5000, ',') + "\n" + std::string(5000, ',') + "\n2024-01-15,10,11,10,10.5\n" +
         std::string(3000, '\r') + "2024-01-16,10.5,14,9.5,13\n2024-01-17,12,12.5,10.5,11\n" +
         "2024-01-18,11,13.5,11,13\n",
     {},
     "skipped 1 row without values (empty, null, NaN, n/a or the like), the first on line 10004"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Form.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const Form& value, std::ostream* out) { *out << value.Name; }

// WithParamInterface only adds GetParam, so KdjTest can also serve the unparameterized tests
// further down.
class InputForms : public KdjTest, public ::testing::WithParamInterface<Form> {};

TEST_P(InputForms, GiveTheTableOfThePlainForm) {
    std::vector<std::string> arguments{"run", File("prices.csv", GetParam().Text)};
    arguments.insert(arguments.end(), GetParam().Options.begin(), GetParam().Options.end());
    const ProgramRun run = RunKdj(arguments);
    // Stops here on failure, showing what the program said, since the output would then tell
    // nothing.
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, GetParam().Table == nullptr ? SixBarTable : GetParam().Table);
    if (GetParam().Note == nullptr) {
        // A form without a note must be read in silence, so an unexpected remark fails the test
        // even when the table is right.
        EXPECT_EQ(run.Err, "");
    } else {
        EXPECT_NE(run.Err.find(GetParam().Note), std::string::npos) << run.Err;
        // Exactly one line end, so a second note beside the expected one fails.
        EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
    }
}

INSTANTIATE_TEST_SUITE_P(Kdj, InputForms, ::testing::ValuesIn(Forms),
                         [](const ::testing::TestParamInfo<Form>& form) { return std::string(form.param.Name); });

TEST_F(KdjTest, IntradayBarsFromSeparateDateAndTimeColumnsKeepTheirTimes) {
    const ProgramRun run = RunKdj({"run", File("intraday.csv",
                                               "Date,Time,Open,High,Low,Close\n"
                                               "2024.03.15,09:30,10,12,8,11\n"
                                               "2024.03.15,09:31:30.250,11,13,9,10\n")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out.substr(0, run.Out.find('\n')), "time,K,D,J,Ref1,Ref2");
    // The line ends on both sides pin the whole row. The file gives no offset, so none may be
    // printed.
    EXPECT_NE(run.Out.find("\n2024-03-15 09:30:00,75,75,75,20,80\n"), std::string::npos) << run.Out;
    // The quarter second must survive. K agrees with 8/13: close less lowest low over three bars,
    // (3 + 3 + 2), by the ranges (4 + 4 + 5), the first bar standing in for the one before it.
    EXPECT_NE(run.Out.find("\n2024-03-15 09:31:30.250,61.53846153846154,"), std::string::npos) << run.Out;
}

}  // namespace

namespace {

TEST_F(KdjTest, AnUndecidedMarkThatMakesBarsImpossibleGivesWayToTheOther) {
    // Yen prices in a file separated by semicolons: 1,006 is not 1.006 when
    // another bar's low is 998.
    const std::string prices = File("yen.csv",
                                    "Date;Open;High;Low;Close\n2024-01-11;1,006;1,010;998;1,002\n"
                                    "2024-01-12;1,002;1,015;1,001;1,012\n");
    const ProgramRun run = RunKdj({"run", prices});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // The whole text is compared, path included, so any change of wording in the program has to be
    // made here too.
    EXPECT_EQ(run.Err, "kdj: note: " + prices +
                           ": no number shows the decimal mark (such as line 2 \"1,006\", which reads either way), "
                           "and with the decimal comma line 2: its high 1.01 is below its low 998: read with the "
                           "decimal point (--decimal .)\n");
    // Falling back to the point must give just what asking for it gives.
    EXPECT_EQ(run.Out, RunKdj({"run", prices, "--decimal", "."}).Out);
}

TEST(PriceVolumes, ReadWithTheirSuffixesOrAreLeftOut) {
    // Parsed from a string, with no file written and no program run. The header has "vol." with a
    // point, and the suffixes come in both cases.
    const price_reader::PriceFile suffixes = price_reader::ParsePriceText(
        "date,open,high,low,close,vol.\n2024-01-11,10,12,8,11,1.2K\n"
        "2024-01-12,11,13,9,10,3.4M\n2024-01-15,10,11,10,10.5,1.44b\n",
        "volumes.csv", {});
    // Has to hold before the volumes below mean anything. They are compared exactly: 1.44b must be
    // 1440000000 to the last bit.
    ASSERT_TRUE(suffixes.HasVolume);
    EXPECT_EQ(suffixes.Rows[0].Volume, 1200.0);
    EXPECT_EQ(suffixes.Rows[1].Volume, 3.4e6);
    EXPECT_EQ(suffixes.Rows[2].Volume, 1.44e9);
    const price_reader::PriceFile unread = price_reader::ParsePriceText(
        "date,open,high,low,close,volume\n2024-01-11,10,12,8,11,100\n2024-01-12,11,13,9,10,lots\n", "unread.csv", {});
    // One volume that does not read takes away those of all rows: the first row's 100 is good, yet
    // it comes back as NaN.
    EXPECT_FALSE(unread.HasVolume);
    EXPECT_TRUE(std::isnan(unread.Rows[0].Volume));
}

TEST(PriceVolumes, TickVolumesStandInForAVolumeColumnOfZeros) {
    const std::string header = "<DATE>\t<OPEN>\t<HIGH>\t<LOW>\t<CLOSE>\t<TICKVOL>\t<VOL>\n";
    // Every <VOL> is 0 here, so the volumes come from <TICKVOL>: 120 and 95.
    const price_reader::PriceFile zeros = price_reader::ParsePriceText(
        header + "2024.01.11\t10\t12\t8\t11\t120\t0\n2024.01.12\t11\t13\t9\t10\t95\t0\n", "fx.csv", {});
    ASSERT_TRUE(zeros.HasVolume);
    EXPECT_EQ(zeros.Rows[0].Volume, 120.0);
    EXPECT_EQ(zeros.Rows[1].Volume, 95.0);
    // A single <VOL> other than zero, the 7, keeps that column for the whole file. The first row
    // then stays 0 and is not filled with its 120 ticks.
    const price_reader::PriceFile real = price_reader::ParsePriceText(
        header + "2024.01.11\t10\t12\t8\t11\t120\t0\n2024.01.12\t11\t13\t9\t10\t95\t7\n", "cfd.csv", {});
    EXPECT_EQ(real.Rows[0].Volume, 0.0);
    EXPECT_EQ(real.Rows[1].Volume, 7.0);
}

}  // namespace
