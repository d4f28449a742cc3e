// Every supported form of a price file gives the table of the plain form.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "tools/kdj/tests/KdjProgram.h"

namespace {

// The six bars, to be written in the shapes of downloaded files.
struct Bar {
    int Day;  // of January 2024
    double Open, High, Low, Close;
};
const Bar Six[] = {{11, 10, 12, 8, 11},     {12, 11, 13, 9, 10},      {15, 10, 11, 10, 10.5},
                   {16, 10.5, 14, 9.5, 13}, {17, 12, 12.5, 10.5, 11}, {18, 11, 13.5, 11, 13}};

// A header line, then a line per bar, oldest first or newest first.
std::string Shaped(const std::string& header, const std::function<std::string(const Bar&)>& line,
                   bool newestFirst = false) {
    std::string text = header;
    for (std::size_t i = 0; i < 6; ++i) {
        text += line(Six[newestFirst ? 5 - i : i]);
    }
    return text;
}

// A price times 1000 with its digits grouped: 10500 as 10,500.00 or 10.500,00.
std::string Thousands(double price, const std::string& grouping, char decimal) {
    const auto whole = static_cast<std::int64_t>(price * 1000);
    return fmt::format("{}{}{:03}{}00", whole / 1000, grouping, whole % 1000, decimal);
}

std::string Utf16(const std::string& text, bool bigEndian) {
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char c : text) {
        bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    }
    return bytes;
}

struct Form {
    const char* Name;
    std::string Text;
    std::vector<std::string> Options;
    const char* Note;  // part of what kdj says on standard error; nothing when null
    const char* Table = nullptr;  // the table it gives, when not the plain form's
};

const std::string MonthFirstSlashes = Shaped("date,open,high,low,close\n", [](const Bar& b) {
    return fmt::format("01/{}/2024,{},{},{},{}\n", b.Day, b.Open, b.High, b.Low, b.Close);
});

// Two bars a minute and a half apart, as the plain intraday form gives them.
const char* const IntradayTable =
    "time,K,D,J,Ref1,Ref2\n2024-03-15 09:30:00,75,75,75,20,80\n"
    "2024-03-15 09:31:30.250,61.53846153846154,70.51282051282051,43.58974358974359,20,80\n";

const Form Forms[] = {
    {"plain", SixBars, {}, nullptr},
    {"quoted_reordered_upper_case_crlf_bom_blank_lines",
     "\xEF\xBB\xBF\"CLOSE\",\"Low\",\"HIGH\",\"open\",\"Name, of it\",\"DATE\"\r\n"
     "\"11\",\"8\",\"12\",\"10\",\"a, \"\"quoted\"\" name\",\"2024/01/11\"\r\n\r\n"
     "10,9,13,11,x,2024/01/12\r\n10.5,10,11,10,x,2024/01/15\r\n 13 , 9.5 ,14,10.5,x,2024/01/16\r\n"
     "11,10.5,12.5,12,x,2024/01/17\r\n13,11,+13.5,11,x,2024/01/18\r\n\r\n",
     {},
     nullptr},
    {"semicolons_decimal_commas_day_first_dots",
     "Date;Open;High;Low;Close\n"
     "11.01.2024;10;12;8;11\n"
     "12.01.2024;11;13;9;10\n"
     "15.01.2024;10;11;10;10,5\n"
     "16.01.2024;10,5;14;9,5;13\n"
     "17.01.2024;12;12,5;10,5;11\n"
     "18.01.2024;11;13,5;11;13\n",
     {},
     nullptr},
    {"month_first_slashes", MonthFirstSlashes, {}, nullptr},
    {"lone_cr_line_ends",
     [] {
         std::string text = SixBars;
         std::replace(text.begin(), text.end(), '\n', '\r');
         return text;
     }(),
     {},
     nullptr},
    {"day_first_slashes",
     "date,open,high,low,close\n"
     "11/01/2024,10,12,8,11\n"
     "12/01/2024,11,13,9,10\n"
     "15/01/2024,10,11,10,10.5\n"
     "16/01/2024,10.5,14,9.5,13\n"
     "17/01/2024,12,12.5,10.5,11\n"
     "18/01/2024,11,13.5,11,13\n",
     {},
     nullptr},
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
    {"compact_dates",
     "time,open,high,low,close\n"
     "20240111,10,12,8,11\n"
     "20240112,11,13,9,10\n"
     "20240115,10,11,10,10.5\n"
     "20240116,10.5,14,9.5,13\n"
     "20240117,12,12.5,10.5,11\n"
     "20240118,11,13.5,11,13\n",
     {},
     nullptr},
    {"epoch_seconds",
     "timestamp,open,high,low,close\n"
     "1704931200,10,12,8,11\n"
     "1705017600,11,13,9,10\n"
     "1705276800,10,11,10,10.5\n"
     "1705363200,10.5,14,9.5,13\n"
     "1705449600,12,12.5,10.5,11\n"
     "1705536000,11,13.5,11,13\n",
     {},
     nullptr},
    {"epoch_milliseconds",
     "Timestamp,Open,High,Low,Close\n"
     "1704931200000,10,12,8,11\n"
     "1705017600000,11,13,9,10\n"
     "1705276800000,10,11,10,10.5\n"
     "1705363200000,10.5,14,9.5,13\n"
     "1705449600000,12,12.5,10.5,11\n"
     "1705536000000,11,13.5,11,13\n",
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
    {"tabs_bracketed_headers_date_and_time",
     Shaped("<DATE>\t<TIME>\t<OPEN>\t<HIGH>\t<LOW>\t<CLOSE>\t<TICKVOL>\t<VOL>\t<SPREAD>\n",
            [](const Bar& b) {
                return fmt::format("2024.01.{}\t00:00:00\t{}\t{}\t{}\t{}\t120\t0\t2\n", b.Day, b.Open, b.High, b.Low,
                                   b.Close);
            }),
     {},
     nullptr},
    {"bracketed_headers_semicolons",
     Shaped("<DATE>;<OPEN>;<HIGH>;<LOW>;<CLOSE>;<VOL>\n",
            [](const Bar& b) {
                return fmt::format("202401{};{};{};{};{};100\n", b.Day, b.Open, b.High, b.Low, b.Close);
            }),
     {},
     nullptr},
    {"pipes",
     Shaped("date|open|high|low|close\n",
            [](const Bar& b) { return fmt::format("2024-01-{}|{}|{}|{}|{}\n", b.Day, b.Open, b.High, b.Low, b.Close); }),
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
                return fmt::format("2024-01-{},{},{},{},{},{}\n", b.Day, b.Open, b.High, b.Low, b.Close, b.Close / 2);
            }),
     {},
     nullptr},
    {"close_as_close_last_with_dollar_signs_newest_first",
     Shaped("Date,Close/Last,Volume,Open,High,Low\n",
            [](const Bar& b) {
                return fmt::format("01/{}/2024,${:.2f},1000,${:.2f},${:.2f},${:.2f}\n", b.Day, b.Close, b.Open,
                                   b.High, b.Low);
            },
            true),
     {},
     "newest first"},
    {"close_as_price_month_names_quoted_newest_first",
     Shaped("\"Date\",\"Price\",\"Open\",\"High\",\"Low\",\"Vol.\",\"Change %\"\n",
            [](const Bar& b) {
                return fmt::format("\"Jan {}, 2024\",\"{}\",\"{}\",\"{}\",\"{}\",\"1.2K\",\"0.5%\"\n", b.Day, b.Close,
                                   b.Open, b.High, b.Low);
            },
            true),
     {},
     "newest first"},
    {"close_as_last_in_epoch_milliseconds_under_open_time",
     Shaped("open_time,open,high,low,last,volume,close_time\n",
            [](const Bar& b) {
                const std::int64_t start = 1704931200000 + (b.Day - 11) * std::int64_t{86400000};
                return fmt::format("{},{},{},{},{},9,{}\n", start, b.Open, b.High, b.Low, b.Close, start + 86399999);
            }),
     {},
     nullptr},
    {"open_time_with_a_blank_and_a_close_time",
     Shaped("Open time,Open,High,Low,Close,Volume,Close time\n",
            [](const Bar& b) {
                const std::int64_t start = 1704931200000 + (b.Day - 11) * std::int64_t{86400000};
                return fmt::format("{},{},{},{},{},9,{}\n", start, b.Open, b.High, b.Low, b.Close, start + 86399999);
            }),
     {},
     nullptr},
    {"bracketed_headers_commas",
     Shaped("<DATE>,<TIME>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOL>\n",
            [](const Bar& b) {
                return fmt::format("2024.01.{},00:00,{},{},{},{},7\n", b.Day, b.Open, b.High, b.Low, b.Close);
            }),
     {},
     nullptr},
    // Files without a header, or with names in another language.
    {"no_header_epoch_milliseconds_named_by_columns",
     Shaped("",
            [](const Bar& b) {
                const std::int64_t start = 1704931200000 + (b.Day - 11) * std::int64_t{86400000};
                return fmt::format("{},{},{},{},{},9,{},5\n", start, b.Open, b.High, b.Low, b.Close, start + 86399999);
            }),
     {"--columns", "timestamp,open,high,low,close,volume,-"},
     nullptr},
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
                return fmt::format("{}.01.2024;{};{};{};{};1\n", b.Day, b.Open, b.High, b.Low, b.Close);
            }),
     {"--columns", "date,open,high,low,close,-"},
     nullptr},
    // Numbers.
    {"thousands_commas_quoted",
     Shaped("date,open,high,low,close\n",
            [](const Bar& b) {
                return fmt::format("2024-01-{},\"{}\",\"{}\",\"{}\",\"{}\"\n", b.Day, Thousands(b.Open, ",", '.'),
                                   Thousands(b.High, ",", '.'), Thousands(b.Low, ",", '.'),
                                   Thousands(b.Close, ",", '.'));
            }),
     {},
     nullptr},
    {"thousands_points_decimal_commas",
     Shaped("date;open;high;low;close\n",
            [](const Bar& b) {
                return fmt::format("{}.01.2024;{};{};{};{}\n", b.Day, Thousands(b.Open, ".", ','),
                                   Thousands(b.High, ".", ','), Thousands(b.Low, ".", ','),
                                   Thousands(b.Close, ".", ','));
            }),
     {},
     nullptr},
    {"thousands_blanks_decimal_commas_tabs",
     Shaped("date\topen\thigh\tlow\tclose\n",
            [](const Bar& b) {
                return fmt::format("2024-01-{}\t{}\t{}\t{}\t{}\n", b.Day, Thousands(b.Open, " ", ','),
                                   Thousands(b.High, "\xC2\xA0", ','), Thousands(b.Low, " ", ','),
                                   Thousands(b.Close, " ", ','));
            }),
     {},
     nullptr},
    {"quoted_decimal_commas_between_commas",
     Shaped("date,open,high,low,close\n",
            [](const Bar& b) {
                const auto comma = [](double price) {
                    std::string text = fmt::format("\"{:.2f}\"", price);
                    text[text.find('.')] = ',';
                    return text;
                };
                return fmt::format("2024-01-{},{},{},{},{}\n", b.Day, comma(b.Open), comma(b.High), comma(b.Low),
                                   comma(b.Close));
            }),
     {},
     nullptr},
    {"trailing_euro_signs",
     Shaped("date;open;high;low;close\n",
            [](const Bar& b) {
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
    {"day_first_forced",
     Shaped("date,open,high,low,close\n",
            [](const Bar& b) { return fmt::format("{}/01/2024,{},{},{},{}\n", b.Day, b.Open, b.High, b.Low, b.Close); }),
     {"--dayfirst"},
     nullptr},
    // Rows.
    {"comments_holiday_rows_and_rows_of_separators",
     "# exported 2024-01-19\n# prices in EUR\ndate,open,high,low,close,volume\n"
     "2024-01-11,10,12,8,11,100\n2024-01-12,11,13,9,10,100\n,,,,,\n2024-01-13,null,NULL,nan,NaN,0\n"
     "2024-01-14,,,,,\n2024-01-15,10,11,10,10.5,100\n2024-01-16,10.5,14,9.5,13,100\n"
     "2024-01-17,12,12.5,10.5,11,100\n2024-01-18,11,13.5,11,13,100\n",
     {},
     "skipped 3 rows without values (empty, null or NaN), the first on line 6"},
    {"newest_first",
     Shaped("date,open,high,low,close\n",
            [](const Bar& b) { return fmt::format("2024-01-{},{},{},{},{}\n", b.Day, b.Open, b.High, b.Low, b.Close); },
            true),
     {},
     "the times go backwards (newest first): read from the last row to the first"},
    // Encodings.
    {"utf16_little_endian_tabs_crlf",
     Utf16(Shaped("Date\tOpen\tHigh\tLow\tClose\r\n",
                  [](const Bar& b) {
                      return fmt::format("2024-01-{}\t{}\t{}\t{}\t{}\r\n", b.Day, b.Open, b.High, b.Low, b.Close);
                  }),
           false),
     {},
     nullptr},
    {"utf16_big_endian", Utf16(MonthFirstSlashes, true), {}, nullptr},
    // Dates stay the file's dates: local midnights with an offset, as
    // dataframe libraries save daily bars, are dates; other times keep their
    // offset.
    {"local_midnights_east_of_utc",
     Shaped("Date,Open,High,Low,Close\n",
            [](const Bar& b) {
                return fmt::format("2024-01-{} 00:00:00+08:00,{},{},{},{}\n", b.Day, b.Open, b.High, b.Low, b.Close);
            }),
     {},
     nullptr},
    {"local_midnights_west_of_utc_across_an_offset_change",
     Shaped("Date,Open,High,Low,Close\n",
            [](const Bar& b) {
                return fmt::format("2024-01-{}T00:00:00{},{},{},{},{}\n", b.Day, b.Day < 16 ? "-05:00" : "-04:00",
                                   b.Open, b.High, b.Low, b.Close);
            }),
     {},
     nullptr},
    {"intraday_times_with_an_offset",
     "Datetime,Open,High,Low,Close\n2024-03-15 09:30:00-04:00,10,12,8,11\n2024-03-15 09:31:30.250-04:00,11,13,9,10\n",
     {},
     nullptr,
     "time,K,D,J,Ref1,Ref2\n2024-03-15 09:30:00-04:00,75,75,75,20,80\n"
     "2024-03-15 09:31:30.250-04:00,61.53846153846154,70.51282051282051,43.58974358974359,20,80\n"},
    // Spreadsheet day numbers.
    {"spreadsheet_day_numbers",
     Shaped("Date,Open,High,Low,Close\n",
            [](const Bar& b) {
                return fmt::format("{},{},{},{},{}\n", 45291 + b.Day, b.Open, b.High, b.Low, b.Close);
            }),
     {},
     "the times are a spreadsheet's day numbers (line 2 \"45302\" is 2024-01-11, in the 1900 date system)"},
    // One bar per time.
    {"exact_repeats_dropped",
     "date,open,high,low,close\n2024-01-11,10,12,8,11\n2024-01-12,11,13,9,10\n2024-01-12,11,13,9,10\n"
     "2024-01-15,10,11,10,10.5\n2024-01-16,10.5,14,9.5,13\n2024-01-17,12,12.5,10.5,11\n"
     "2024-01-18,11,13.5,11,13\n2024-01-18,11,13.5,11,13\n",
     {},
     "dropped 2 rows that repeat the row before exactly, the first on line 4"},
    // One instrument per series.
    {"rolling_contract_column_stays_one_series",
     Shaped("Date,Contract,Open,High,Low,Close\n",
            [](const Bar& b) {
                return fmt::format("2024-01-{},{},{},{},{},{}\n", b.Day, b.Day < 16 ? "ESH4" : "ESM4", b.Open, b.High,
                                   b.Low, b.Close);
            }),
     {},
     nullptr},
    {"one_symbol_taken_of_several",
     Shaped("Date,Symbol,Open,High,Low,Close\n",
            [](const Bar& b) {
                return fmt::format("2024-01-{0},AAPL,{1},{2},{3},{4}\n2024-01-{0},MSFT,1,2,0.5,1.5\n", b.Day, b.Open,
                                   b.High, b.Low, b.Close);
            }),
     {"--symbol", "AAPL"},
     nullptr},
    {"one_symbol_taken_of_a_file_without_a_header",
     Shaped("",
            [](const Bar& b) {
                return fmt::format("MSFT;2024-01-{0};1;2;0.5;1.5\nAAPL;2024-01-{0};{1};{2};{3};{4}\n", b.Day, b.Open,
                                   b.High, b.Low, b.Close);
            }),
     {"--columns", "symbol,date,open,high,low,close", "--symbol", "AAPL"},
     nullptr},
    // Also read: 12-hour and hhmmss times, epoch microseconds, weekday dates.
    {"twelve_hour_times",
     "Date,Time,Open,High,Low,Close\n03/15/2024,9:30 AM,10,12,8,11\n03/15/2024,9:31:30.250 am,11,13,9,10\n",
     {},
     nullptr,
     IntradayTable},
    {"hhmmss_times_some_without_their_leading_zero",
     "<DATE>,<TIME>,<OPEN>,<HIGH>,<LOW>,<CLOSE>\n20240315,093000,10,12,8,11\n20240315,93130.250,11,13,9,10\n",
     {},
     nullptr,
     IntradayTable},
    {"epoch_microseconds",
     "timestamp,open,high,low,close\n1710495000000000,10,12,8,11\n1710495090250000,11,13,9,10\n",
     {},
     nullptr,
     IntradayTable},
    {"long_weekday_dates",
     Shaped("Date;Open;High;Low;Close\n",
            [](const Bar& b) {
                static const char* const Weekdays[] = {"Thursday", "Friday", "", "", "Monday", "Tuesday", "Wednesday",
                                                       "Thursday"};
                return fmt::format("{}, January {}, 2024;{};{};{};{}\n", Weekdays[b.Day - 11], b.Day, b.Open, b.High,
                                   b.Low, b.Close);
            }),
     {},
     nullptr},
};

void PrintTo(const Form& value, std::ostream* out) { *out << value.Name; }

class InputForms : public KdjTest, public ::testing::WithParamInterface<Form> {};

TEST_P(InputForms, GiveTheTableOfThePlainForm) {
    std::vector<std::string> arguments{"run", File("prices.csv", GetParam().Text)};
    arguments.insert(arguments.end(), GetParam().Options.begin(), GetParam().Options.end());
    const ProgramRun run = RunKdj(arguments);
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out, GetParam().Table == nullptr ? SixBarTable : GetParam().Table);
    if (GetParam().Note == nullptr) {
        EXPECT_EQ(run.Err, "");
    } else {
        EXPECT_NE(run.Err.find(GetParam().Note), std::string::npos) << run.Err;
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
    EXPECT_NE(run.Out.find("\n2024-03-15 09:30:00,75,75,75,20,80\n"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("\n2024-03-15 09:31:30.250,61.53846153846154,"), std::string::npos) << run.Out;
}

}  // namespace
