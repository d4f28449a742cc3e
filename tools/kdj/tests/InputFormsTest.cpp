// Every supported form of a price file gives the table of the plain form.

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
    // The days all have two digits, so the shapes below put them into a date without padding:
    // 2024-01-{} gives 2024-01-11. A day below 10 would need {:02} in those formats. Days above 12
    // also settle the order of day and month: 11/01/2024 reads either way, 15/01/2024 does not, as
    // there is no month 15.
    int Day;  // of January 2024
    // Whole or half prices, which a double holds exactly. Thousands and ThreeDigitsAfter rely on
    // this when they cut a price times 1000 to an integer.
    double Open, High, Low, Close;
};
// The expected tables can be worked out by hand from these. The first close lies 3 above the
// lowest low in a range of 4: K is 75. The second lies 2 above the low of 8 in a range of 5; K
// sums three bars, the first standing in for the missing one: (3+3+2)/(4+4+5) = 61.538. D averages
// three K the same way, (75+75+61.538)/3 = 70.513, and J is 3K - 2D = 43.590. A change here
// changes the tables too.
const Bar Six[] = {{11, 10, 12, 8, 11},     {12, 11, 13, 9, 10},      {15, 10, 11, 10, 10.5},
                   {16, 10.5, 14, 9.5, 13}, {17, 12, 12.5, 10.5, 11}, {18, 11, 13.5, 11, 13}};

// A header line, then a line per bar, oldest first or newest first.
std::string Shaped(const std::string& header, const std::function<std::string(const Bar&)>& line,
                   bool newestFirst = false) {
    // The header goes in just as given, with its own line ends. It may therefore be empty, for a
    // file without a header, or hold several lines, as the dataframe form's does.
    std::string text = header;
    for (std::size_t i = 0; i < 6; ++i) {
        // Newest first turns only the order of the rows: i = 0 takes Six[5], the bar of the 18th.
        // The 6 and the 5 have to follow the length of the array.
        text += line(Six[newestFirst ? 5 - i : i]);
    }
    return text;
}

// A price times 1000 with its digits grouped: 10500 as 10,500.00 or 10.500,00.
std::string Thousands(double price, const std::string& grouping, char decimal) {
    // Multiplying every price by the same 1000 leaves K, D and J as they are, since they come from
    // ratios of price differences. So the enlarged prices still give the plain form's table.
    const auto whole = static_cast<std::int64_t>(price * 1000);
    // The {:03} keeps the zeros of the last group: 10 becomes 10,000.00, where a bare {} would
    // give 10,0.00. One grouping mark is written, which fits prices from 1 to below 1000. The mark
    // is a string because some callers pass one of several UTF-8 bytes.
    return fmt::format("{}{}{:03}{}00", whole / 1000, grouping, whole % 1000, decimal);
}

// A price times 1000 as a whole number grouped in thousands, or as the price
// with three decimals: 10.5 as 10,500.
std::string ThreeDigitsAfter(double price, const std::string& mark) {
    // The digits can be read in two ways, 10,500 as 10500 or as 10.5. Where every price is written
    // like this, both readings give the same table, so a form has to tell them apart by the note
    // on standard error.
    const auto whole = static_cast<std::int64_t>(price * 1000);
    // Three digits must follow the mark even for a whole price: 11 becomes 11,000. With fewer
    // digits the mark could no longer be one that groups thousands, and the number would show the
    // decimal mark by itself.
    return fmt::format("{}{}{:03}", whole / 1000, mark, whole % 1000);
}

// The six bars under a header of date, open, high, low and close in another
// language, separated by `separator`.
std::string UnderHeader(const std::string& header, char separator) {
    return Shaped(header + "\n", [separator](const Bar& b) {
        // The arguments are numbered so that the separator, argument 0, can stand between each two
        // fields while being passed once. With ';' the first row is 2024-01-11;10;12;8;11.
        return fmt::format("2024-01-{1}{0}{2}{0}{3}{0}{4}{0}{5}\n", separator, b.Day, b.Open, b.High, b.Low, b.Close);
    });
}

// Widens each byte to one UTF-16 unit, which is right for ASCII text only. A letter such as ö, two
// bytes in UTF-8, would come out as two wrong characters.
std::string Utf16(const std::string& text, bool bigEndian) {
    // The byte order mark comes first and agrees with the order of the units after it: FE FF for
    // big endian, FF FE for little endian.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char c : text) {
        // The braces build a string of two chars, so the zero byte is kept; a string made from a
        // literal would end at it. 'D' (0x44) becomes 00 44 in big endian and 44 00 in little
        // endian.
        bytes += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    }
    return bytes;
}

// One input file and what kdj must make of it. The rows of Forms fill the members by position, so
// their order here matters, and Table comes last so that most rows can leave it out. The pointers
// own nothing: they must point to literals or to strings that live as long as the program.
struct Form {
    // Becomes part of the test's name, so it must be unique among the forms and made of letters,
    // digits and underscores, as GoogleTest demands.
    const char* Name;
    // The bytes of the file, not always UTF-8: some forms hold UTF-16, windows-1252 or GBK.
    std::string Text;
    // Arguments placed after the file's name. An option and its value are two entries, such as
    // "--decimal" and ",".
    std::vector<std::string> Options;
    const char* Note;  // part of what kdj says on standard error; nothing when null
    const char* Table = nullptr;  // the table it gives, when not the plain form's
};

// Two forms share this text, one as it is and one as UTF-16. It has to be defined above Forms,
// because objects of one source file are initialized in the order they are written. 01/11/2024
// could also be the first of November; 01/15/2024 can only have its month first.
const std::string MonthFirstSlashes = Shaped("date,open,high,low,close\n", [](const Bar& b) {
    return fmt::format("01/{}/2024,{},{},{},{}\n", b.Day, b.Open, b.High, b.Low, b.Close);
});

// Two bars a minute and a half apart, as the plain intraday form gives them.
const char* const IntradayTable =
    "time,K,D,J,Ref1,Ref2\n2024-03-15 09:30:00,75,75,75,20,80\n"
    "2024-03-15 09:31:30.250,61.53846153846154,70.51282051282051,43.58974358974359,20,80\n";

// The plain form's table for the same days of January 1999.
const std::string SixBarTableOf1999 = [] {
    // Built from the plain table because the values depend on the prices and not on the year.
    // Forms keeps a pointer into the finished string, so it has to be a constant above Forms and
    // may not change later.
    std::string table = SixBarTable;
    // The line end in the search text ties the match to the start of a row. A replaced row no
    // longer matches, so searching on from the same place finds the next one and the loop comes to
    // an end.
    for (std::size_t at = table.find("\n2024-"); at != std::string::npos; at = table.find("\n2024-", at)) {
        // at is the position of the line end, so the year starts one further on. Old and new year
        // have the same length, which keeps the positions in the rest of the table valid.
        table.replace(at + 1, 4, "1999");
    }
    return table;
}();

// A new form writes the six bars in its own shape, or other bars together with a Table of its own.
// A null Note is a demand as well: kdj must then say nothing at all on standard error.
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
    // The volume, written by another tool with a point, decides nothing.
    {"decimal_commas_with_volumes_written_with_points",
     "Datum;Eröffnung;Hoch;Tief;Schluss;Volumen\n"
     "11.01.2024;10;12;8;11;2.5K\n"
     "12.01.2024;11;13;9;10;2.5K\n"
     "15.01.2024;10;11;10;10,5;2.5K\n"
     "16.01.2024;10,5;14;9,5;13;2.5K\n"
     "17.01.2024;12;12,5;10,5;11;2.5K\n"
     "18.01.2024;11;13,5;11;13;2.5K\n",
     {},
     "volume \"2.5K\" is not a number: the file is read without its volume"},
    {"month_first_slashes", MonthFirstSlashes, {}, nullptr},
    {"lone_cr_line_ends",
     [] {
         std::string text = SixBars;
         // No LF is left in the text, so a reader that ended lines at LF alone would see one long
         // header and no bars.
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
    {"date_times_as_one_number",
     "timestamp,open,high,low,close\n20240315093000,10,12,8,11\n20240315093130.250,11,13,9,10\n",
     {},
     nullptr,
     IntradayTable},
    {"date_and_minute_as_one_number",
     Shaped("time,open,high,low,close\n",
            [](const Bar& b) {
                // Hour and minute follow the date without a mark: 202401110000 has twelve digits,
                // against fourteen when the seconds are written too. Each bar is at midnight, so
                // the plain table with its bare dates is expected.
                return fmt::format("202401{}0000,{},{},{},{}\n", b.Day, b.Open, b.High, b.Low, b.Close);
            }),
     {},
     nullptr},
    {"two_digit_years_of_the_last_century",
     Shaped("Date,Open,High,Low,Close\n",
            [](const Bar& b) {
                // The year 99 must be read as 1999, not 2099, which is why this form has a table
                // of its own. The form with dates such as 11.01.24 covers the other side, where 24
                // is 2024.
                return fmt::format("{}-Jan-99,{},{},{},{}\n", b.Day, b.Open, b.High, b.Low, b.Close);
            }),
     {},
     nullptr,
     SixBarTableOf1999.c_str()},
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
                // Date and time stand in two columns and make one time together. The time is
                // midnight on every row, so the table is expected to show dates and not times.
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
                // The adjusted close is half the close, so taking it by mistake would show: 5.5 on
                // the first bar lies below that bar's low of 8.
                return fmt::format("2024-01-{},{},{},{},{},{}\n", b.Day, b.Open, b.High, b.Low, b.Close, b.Close / 2);
            }),
     {},
     nullptr},
    {"close_as_close_last_with_dollar_signs_newest_first",
     Shaped("Date,Close/Last,Volume,Open,High,Low\n",
            [](const Bar& b) {
                // The arguments follow the header, where the close comes right after the date, and
                // not the order of the members of Bar. The first line written is
                // 01/18/2024,$13.00,1000,$11.00,$13.50,$11.00.
                return fmt::format("01/{}/2024,${:.2f},1000,${:.2f},${:.2f},${:.2f}\n", b.Day, b.Close, b.Open,
                                   b.High, b.Low);
            },
            true),
     {},
     "newest first"},
    {"close_as_price_month_names_quoted_newest_first",
     Shaped("\"Date\",\"Price\",\"Open\",\"High\",\"Low\",\"Vol.\",\"Change %\"\n",
            [](const Bar& b) {
                // The date needs its quotes, as it holds the separator itself: "Jan 11, 2024"
                // would otherwise fall into two fields. The close stands second here, under Price.
                return fmt::format("\"Jan {}, 2024\",\"{}\",\"{}\",\"{}\",\"{}\",\"1.2K\",\"0.5%\"\n", b.Day, b.Close,
                                   b.Open, b.High, b.Low);
            },
            true),
     {},
     "newest first"},
    {"close_as_last_in_epoch_milliseconds_under_open_time",
     Shaped("open_time,open,high,low,last,volume,close_time\n",
            [](const Bar& b) {
                // 1704931200000 is midnight UTC on the 11th in milliseconds, and a day has
                // 86400000 of them. The bar of the 15th starts 4 days later, at 1705276800000, the
                // same number as in the plain milliseconds form.
                const std::int64_t start = 1704931200000 + (b.Day - 11) * std::int64_t{86400000};
                // The closing time is the last millisecond of the day, one before the next
                // midnight. Were it taken for the bar's time, the times would not be midnights and
                // the table would not show bare dates.
                return fmt::format("{},{},{},{},{},9,{}\n", start, b.Open, b.High, b.Low, b.Close, start + 86399999);
            }),
     {},
     nullptr},
    {"open_time_with_a_blank_and_a_close_time",
     Shaped("Open time,Open,High,Low,Close,Volume,Close time\n",
            [](const Bar& b) {
                // The same numbers as in the form before, now under names with a blank in them.
                // "Open time" must be understood as the time even though it begins like the name
                // of a price column.
                const std::int64_t start = 1704931200000 + (b.Day - 11) * std::int64_t{86400000};
                return fmt::format("{},{},{},{},{},9,{}\n", start, b.Open, b.High, b.Low, b.Close, start + 86399999);
            }),
     {},
     nullptr},
    {"bracketed_headers_commas",
     Shaped("<DATE>,<TIME>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOL>\n",
            [](const Bar& b) {
                // Hours and minutes without seconds, beside the hh:mm:ss of the form with tabs.
                return fmt::format("2024.01.{},00:00,{},{},{},{},7\n", b.Day, b.Open, b.High, b.Low, b.Close);
            }),
     {},
     nullptr},
    // Files without a header, or with names in another language.
    {"no_header_epoch_milliseconds_named_by_columns",
     Shaped("",
            [](const Bar& b) {
                // Each row has eight fields while --columns names seven. The closing time is
                // passed over with "-", and the last field, 5, lies beyond the end of the list.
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
                // The file keeps its own header, so the names from --columns must replace that
                // line and not turn it into a bar. The header's literal is split before "ffnung"
                // because f is a hex digit and would be drawn into the escape \xB6.
                return fmt::format("{}.01.2024;{};{};{};{};1\n", b.Day, b.Open, b.High, b.Low, b.Close);
            }),
     {"--columns", "date,open,high,low,close,-"},
     nullptr},
    // Numbers.
    {"thousands_commas_quoted",
     Shaped("date,open,high,low,close\n",
            [](const Bar& b) {
                // The comma both groups the thousands and separates the fields, so the quotes are
                // what keep "10,500.00" one number.
                return fmt::format("2024-01-{},\"{}\",\"{}\",\"{}\",\"{}\"\n", b.Day, Thousands(b.Open, ",", '.'),
                                   Thousands(b.High, ",", '.'), Thousands(b.Low, ",", '.'),
                                   Thousands(b.Close, ",", '.'));
            }),
     {},
     nullptr},
    {"thousands_points_decimal_commas",
     Shaped("date;open;high;low;close\n",
            [](const Bar& b) {
                // The point has two jobs in a row: it divides the date, 15.01.2024, and groups the
                // thousands of the close, 10.500,00.
                return fmt::format("{}.01.2024;{};{};{};{}\n", b.Day, Thousands(b.Open, ".", ','),
                                   Thousands(b.High, ".", ','), Thousands(b.Low, ".", ','),
                                   Thousands(b.Close, ".", ','));
            }),
     {},
     nullptr},
    {"thousands_blanks_decimal_commas_tabs",
     Shaped("date\topen\thigh\tlow\tclose\n",
            [](const Bar& b) {
                // The high is grouped with a no-break space (C2 A0 in UTF-8) and the other prices
                // with a plain blank, so one row covers both. Tabs separate the fields, which
                // leaves the blanks to the numbers.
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
                    // Two decimals are asked for so that a whole price has a point as well. The
                    // search on the next line then finds one in every price: 11 becomes "11,00"
                    // and 10.5 becomes "10,50".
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
                // The bytes are the euro sign in UTF-8, with a blank between it and the number.
                // The windows-1252 form further down writes the same sign as one byte.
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
     "skipped 3 rows without values (empty, null, NaN, n/a or the like), the first on line 6"},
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
                      // Tabs and line ends are part of the text before Utf16 widens it, so CR and
                      // LF take two bytes each like the rest.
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
                // Midnight at +08:00 is 16:00 UTC of the day before. A table made from UTC dates
                // would show 2024-01-10 for the first bar, so the date must be taken on the clock
                // the file writes.
                return fmt::format("2024-01-{} 00:00:00+08:00,{},{},{},{}\n", b.Day, b.Open, b.High, b.Low, b.Close);
            }),
     {},
     nullptr},
    {"local_midnights_west_of_utc_across_an_offset_change",
     Shaped("Date,Open,High,Low,Close\n",
            [](const Bar& b) {
                // The offset changes between the bars of the 15th and the 16th, which are
                // therefore 23 hours apart and not 24. Both are midnight on their own clock, so
                // all rows still count as dates.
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
                // Day number 45292 is 2024-01-01, so adding the day of the month to 45291 gives
                // the date: 45302 for the 11th, the number the note quotes.
                return fmt::format("{},{},{},{},{}\n", 45291 + b.Day, b.Open, b.High, b.Low, b.Close);
            }),
     {},
     "the times are a spreadsheet's day numbers (line 2 \"45302\" is 2024-01-11, in the 1900 date system)"},
    {"spreadsheet_times_to_the_second_unless_written_to_the_millisecond",
     "Date,Open,High,Low,Close\n45366.3958333,10,12,8,11\n45366.39687789,11,13,9,10\n",
     {},
     "the times are a spreadsheet's day numbers (line 2 \"45366.3958333\" is 2024-03-15, in the 1900 date system)",
     IntradayTable},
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
                // The contract's name changes after three bars, but no time has more than one row.
                // That makes it one series, and no --symbol is needed.
                return fmt::format("2024-01-{},{},{},{},{},{}\n", b.Day, b.Day < 16 ? "ESH4" : "ESM4", b.Open, b.High,
                                   b.Low, b.Close);
            }),
     {},
     nullptr},
    {"one_symbol_taken_of_several",
     Shaped("Date,Symbol,Open,High,Low,Close\n",
            [](const Bar& b) {
                // One call writes two rows, so the file has twelve, two at each time. The second
                // instrument's low of 0.5 lies far below the first's, so a single row of it let in
                // would change the table.
                return fmt::format("2024-01-{0},AAPL,{1},{2},{3},{4}\n2024-01-{0},MSFT,1,2,0.5,1.5\n", b.Day, b.Open,
                                   b.High, b.Low, b.Close);
            }),
     {"--symbol", "AAPL"},
     nullptr},
    {"one_symbol_taken_by_a_japanese_code_column",
     Shaped("\u65E5\u4ED8,\u9298\u67C4\u30B3\u30FC\u30C9,\u59CB\u5024,\u9AD8\u5024,\u5B89\u5024,\u7D42\u5024\n",
            [](const Bar& b) {
                // The codes are digits, so the values do not set this column apart from one of
                // prices; its name in the header does.
                return fmt::format("2024-01-{0},7203,{1},{2},{3},{4}\n2024-01-{0},6758,1,2,0.5,1.5\n", b.Day, b.Open,
                                   b.High, b.Low, b.Close);
            }),
     {"--symbol", "7203"},
     nullptr},
    {"one_symbol_taken_of_a_file_without_a_header",
     Shaped("",
            [](const Bar& b) {
                // The unwanted instrument comes first at each time, so taking the first row of a
                // time would fail. The fields are separated by semicolons although the list given
                // to --columns uses commas.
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
                // Indexed by the day less 11: 0 is Thursday the 11th and 7 is Thursday the 18th.
                // The two empty entries are the weekend of the 13th and 14th, which has no bar;
                // they keep Monday the 15th at index 4.
                static const char* const Weekdays[] = {"Thursday", "Friday", "", "", "Monday", "Tuesday", "Wednesday",
                                                       "Thursday"};
                // The date itself holds two commas, and it is not quoted, so the fields have to be
                // separated by something else.
                return fmt::format("{}, January {}, 2024;{};{};{};{}\n", Weekdays[b.Day - 11], b.Day, b.Open, b.High,
                                   b.Low, b.Close);
            }),
     {},
     nullptr},
    // The decimal mark when no number shows it.
    {"decimal_commas_of_three_decimals_as_asked",
     Shaped("date,open,high,low,close\n",
            [](const Bar& b) {
                // The table would be the same with 10,500 read as 10500. What --decimal changes is
                // the note: the mark is settled by the option, so kdj has nothing to say.
                return fmt::format("2024-01-{},\"{}\",\"{}\",\"{}\",\"{}\"\n", b.Day, ThreeDigitsAfter(b.Open, ","),
                                   ThreeDigitsAfter(b.High, ","), ThreeDigitsAfter(b.Low, ","),
                                   ThreeDigitsAfter(b.Close, ","));
            }),
     {"--decimal", ","},
     nullptr},
    {"decimal_commas_of_three_decimals_whose_other_reading_makes_bars_impossible",
     Shaped("date,open,high,low,close\n",
            [](const Bar& b) {
                // Whole prices are written bare and the others with three decimals, so a wrong
                // reading enlarges only some prices of a bar. With the point, the bar of the 15th
                // closes at 10500 between 10 and 11, that of the 16th has a low of 9500 above its
                // high of 14, and that of the 17th opens at 12 below its low of 10500. The bar of
                // the 18th stays possible with a high of 13500, hence the note's count of 3.
                const auto price = [](double value) {
                    return value == static_cast<int>(value) ? fmt::format("{}", value)
                                                            : fmt::format("\"{}\"", ThreeDigitsAfter(value, ","));
                };
                return fmt::format("2024-01-{},{},{},{},{}\n", b.Day, price(b.Open), price(b.High), price(b.Low),
                                   price(b.Close));
            }),
     {},
     "no number shows the decimal mark (such as line 4 \"10,500\", which reads either way), and with the decimal "
     "point line 4: its close 10500 lies outside its low..high 10..11 (3 such bars in all): read with the decimal "
     "comma (--decimal ,)"},
    {"thousands_that_no_number_decides",
     Shaped("date;open;high;low;close\n",
            [](const Bar& b) {
                // Every price has three digits after its mark, so either reading scales all of
                // them alike and no bar becomes impossible. The table cannot show which reading
                // was taken; the note has to, with its example of 10.000.
                return fmt::format("2024-01-{};{};{};{};{}\n", b.Day, ThreeDigitsAfter(b.Open, "."),
                                   ThreeDigitsAfter(b.High, "."), ThreeDigitsAfter(b.Low, "."),
                                   ThreeDigitsAfter(b.Close, "."));
            }),
     {},
     "no number shows the decimal mark (such as line 2 \"10.000\", which reads either way): read with the decimal "
     "comma, as 10000; --decimal . reads it as 10"},
    // Volumes.
    {"volumes_in_thousands_millions_and_billions_a_dash_or_none",
     "date,open,high,low,close,volume\n2024-01-11,10,12,8,11,1.2K\n2024-01-12,11,13,9,10,3.4M\n"
     "2024-01-15,10,11,10,10.5,1.44B\n2024-01-16,10.5,14,9.5,13,-\n2024-01-17,12,12.5,10.5,11,2k\n"
     "2024-01-18,11,13.5,11,13\n",
     {},
     nullptr},
    {"a_volume_that_does_not_read_leaves_the_volumes_out",
     "date,open,high,low,close,volume\n2024-01-11,10,12,8,11,100\n2024-01-12,11,13,9,10,n/a\n"
     "2024-01-15,10,11,10,10.5,100\n2024-01-16,10.5,14,9.5,13,100\n2024-01-17,12,12.5,10.5,11,1 lot\n"
     "2024-01-18,11,13.5,11,13,100\n",
     {},
     ":6:28: volume \"1 lot\" is not a number: the file is read without its volume"},
    // Separators.
    {"a_sep_line_names_the_separator",
     "sep=;\n" + Shaped("Date;Open;High;Low;Close\n",
                        [](const Bar& b) {
                            // The line sep=; stands before the header, so the names are on the
                            // second line and the first must not be taken for them.
                            return fmt::format("{}.01.2024;{};{};{};{}\n", b.Day, b.Open, b.High, b.Low, b.Close);
                        }),
     {},
     nullptr},
    {"columns_aligned_with_blanks",
     Shaped("Date          Open     High      Low    Close  Adj Close\n",
            [](const Bar& b) {
                // Columns are at least two blanks apart, while the name "Adj Close" holds a single
                // one. That difference keeps the name whole. The widths line the numbers up on the
                // right under their names.
                return fmt::format("2024-01-{}  {:>8}  {:>7}  {:>7}  {:>7}  {:>9}\n", b.Day, b.Open, b.High, b.Low,
                                   b.Close, b.Close / 2);
            }),
     {},
     nullptr},
    {"a_dataframe_header_of_three_rows",
     Shaped("Price,Adj Close,Close,High,Low,Open,Volume\nTicker,AAPL,AAPL,AAPL,AAPL,AAPL,AAPL\nDate,,,,,,\n",
            [](const Bar& b) {
                // The first header row calls the date column Price, and the name Date comes two
                // rows later. The fields follow that first row: half the close as adjusted close,
                // then close, high, low and open.
                return fmt::format("2024-01-{},{},{},{},{},{},1000\n", b.Day, b.Close / 2, b.Close, b.High, b.Low,
                                   b.Open);
            }),
     {},
     nullptr},
    // Encodings.
    {"windows_1252_euro_signs_as_named",
     Shaped("date;open;high;low;close\n",
            [](const Bar& b) {
                // In windows-1252 the euro sign is the single byte 80, which is not valid UTF-8 on
                // its own. The encoding is named by an option here.
                return fmt::format("2024-01-{};{} \x80;{} \x80;{} \x80;{} \x80\n", b.Day, b.Open, b.High, b.Low,
                                   b.Close);
            }),
     {"--encoding", "windows-1252"},
     nullptr},
    {"gbk_header_as_named",
     UnderHeader("\xC8\xD5\xC6\xDA,\xBF\xAA\xC5\xCC,\xD7\xEE\xB8\xDF,\xD7\xEE\xB5\xCD,\xCA\xD5\xC5\xCC", ','),
     {"--encoding", "GBK"},
     nullptr},
    // Header words of the common languages, and the words for the close.
    {"german_header", UnderHeader("Datum;Er\xC3\xB6" "ffnung;Hoch;Tief;Schlusskurs", ';'), {}, nullptr},
    {"spanish_header", UnderHeader("Fecha,Apertura,M\xC3\xA1ximo,M\xC3\xADnimo,Cierre", ','), {}, nullptr},
    {"french_header", UnderHeader("Date;Ouverture;Plus haut;Plus bas;Cl\xC3\xB4ture", ';'), {}, nullptr},
    {"portuguese_header", UnderHeader("Data,Abertura,M\xC3\xA1xima,M\xC3\xADnima,Fechamento", ','), {}, nullptr},
    {"italian_header", UnderHeader("Data,Apertura,Massimo,Minimo,Chiusura", ','), {}, nullptr},
    {"chinese_header", UnderHeader("\xE6\x97\xA5\xE6\x9C\x9F,\xE5\xBC\x80\xE7\x9B\x98,\xE6\x9C\x80\xE9\xAB\x98,"
                                   "\xE6\x9C\x80\xE4\xBD\x8E,\xE6\x94\xB6\xE7\x9B\x98", ','),
     {}, nullptr},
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
                // Each possible close but the right one is a multiple of it, so a wrong choice
                // gives 22, 33 or 44 on the first bar, above its high of 12. The columns stand in
                // the reverse order of preference, so taking the first that fits fails too.
                return fmt::format("2024-01-{},{},{},{},{},{},{},{}\n", b.Day, b.Close * 4, b.Close * 3, b.Close * 2,
                                   b.Close, b.Open, b.High, b.Low);
            }),
     {},
     nullptr},
    {"last_before_price",
     Shaped("Price,Date,Open,High,Low,Last\n",
            [](const Bar& b) {
                // With no column named close, Last must win over Price although Price comes first.
                // Price holds twice the close, 22 on a bar whose high is 12.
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
    {"missing_prices_as_sources_write_them",
     "date,open,high,low,close,volume\n2024-01-11,10,12,8,11,100\n2024-01-12,11,13,9,10,100\n"
     "2024-01-13,#N/A,#N/A,#N/A,#N/A,#N/A\n2024-01-14,n/a,N/A,NA,None,.\n2024-01-14,.,.,--,.,\n"
     "2024-01-15,10,11,10,10.5,100\n2024-01-16,10.5,14,9.5,13,100\n"
     "2024-01-17,12,12.5,10.5,11,100\n2024-01-18,11,13.5,11,13,100\n",
     {},
     "skipped 3 rows without values (empty, null, NaN, n/a or the like), the first on line 4"},
    {"a_row_repeated_with_another_volume",
     "date,open,high,low,close,volume\n2024-01-11,10,12,8,11,100\n2024-01-12,11,13,9,10,100\n"
     "2024-01-12,11,13,9,10,250\n2024-01-15,10,11,10,10.5,100\n2024-01-16,10.5,14,9.5,13,100\n"
     "2024-01-17,12,12.5,10.5,11,100\n2024-01-18,11,13.5,11,13,100\n",
     {},
     "dropped 1 row that repeats the time and prices of the row before with another volume (the first row's volume "
     "kept), the first on line 4"},
    {"zeros_in_a_holiday_row",
     "date,open,high,low,close,volume\n2024-01-11,10,12,8,11,100\n2024-01-12,11,13,9,10,100\n"
     "2024-01-13,0,0,0,0.00,0\n2024-01-14,0,0,0,0\n2024-01-15,10,11,10,10.5,100\n2024-01-16,10.5,14,9.5,13,100\n"
     "2024-01-17,12,12.5,10.5,11,100\n2024-01-18,11,13.5,11,13,100\n",
     {},
     "skipped 2 rows whose prices are all 0 (a day without trading), the first on line 4"},
    {"apostrophes_grouping_thousands",
     Shaped("date,open,high,low,close\n",
            [](const Bar& b) {
                // The low is grouped with the typographic apostrophe (E2 80 99 in UTF-8) and the
                // other prices with the plain one, so both must be accepted within one row.
                return fmt::format("2024-01-{},{},{},{},{}\n", b.Day, Thousands(b.Open, "'", '.'),
                                   Thousands(b.High, "'", '.'), Thousands(b.Low, "\xE2\x80\x99", '.'),
                                   Thousands(b.Close, "'", '.'));
            }),
     {},
     nullptr},
    {"footer_lines_after_the_rows",
     std::string(SixBars) + "\n\"Highest: 14\",\"Lowest: 8\",\"Difference: 6\"\nDownloaded from a data vendor\n",
     {},
     "skipped 2 lines of text after the rows, the first on line 9 (\"\"Highest: 14\",\"Lowest: 8\",\"Difference: "
     "6\"\")"},
    // Floods of line ends and separators take no room and change nothing.
    {"floods_of_blank_lines_and_separators",
     "date,open,high,low,close\n2024-01-11,10,12,8,11\n" + std::string(10000, '\n') + "2024-01-12,11,13,9,10" +
         std::string(5000, ',') + "\n" + std::string(5000, ',') + "\n2024-01-15,10,11,10,10.5\n" +
         std::string(3000, '\r') + "2024-01-16,10.5,14,9.5,13\n2024-01-17,12,12.5,10.5,11\n" +
         "2024-01-18,11,13.5,11,13\n",
     {},
     "skipped 1 row without values (empty, null, NaN, n/a or the like), the first on line 10004"},
};

// GoogleTest looks this function up by the type of its argument, so it has to stay in the
// namespace of Form. Without it a failed test would describe its form by the raw bytes of the
// object.
void PrintTo(const Form& value, std::ostream* out) { *out << value.Name; }

// Takes the helpers for files and for running kdj from KdjTest and adds GetParam, which returns
// the form under test.
class InputForms : public KdjTest, public ::testing::WithParamInterface<Form> {};

// Runs once for each row of Forms: the text is written to a file, kdj run reads it with the form's
// options, and both output streams are checked.
TEST_P(InputForms, GiveTheTableOfThePlainForm) {
    std::vector<std::string> arguments{"run", File("prices.csv", GetParam().Text)};
    arguments.insert(arguments.end(), GetParam().Options.begin(), GetParam().Options.end());
    const ProgramRun run = RunKdj(arguments);
    // Stops the test here when kdj fails, since the checks below would only repeat that the table
    // is missing.
    ASSERT_EQ(run.Status, 0) << run.Err;
    // The whole output is compared, header line included. This also checks whether the first
    // column is called date or time.
    EXPECT_EQ(run.Out, GetParam().Table == nullptr ? SixBarTable : GetParam().Table);
    // An unexpected note is a failure too, since it would mean that kdj had doubts about a form it
    // should read plainly.
    if (GetParam().Note == nullptr) {
        EXPECT_EQ(run.Err, "");
    } else {
        // Looked for as a part, because the line also holds the path of the file, which the form
        // does not know.
        EXPECT_NE(run.Err.find(GetParam().Note), std::string::npos) << run.Err;
        // One line end means one note: a second remark beside the expected one fails the test.
        EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
    }
}

// The generator names each test after its form instead of its index, so a form can be run alone
// with a filter and keeps its name when rows are added above it.
INSTANTIATE_TEST_SUITE_P(Kdj, InputForms, ::testing::ValuesIn(Forms),
                         [](const ::testing::TestParamInfo<Form>& form) { return std::string(form.param.Name); });

TEST_F(KdjTest, IntradayBarsFromSeparateDateAndTimeColumnsKeepTheirTimes) {
    // One time without seconds and one with milliseconds, neither at midnight, so the rows cannot
    // be shown as bare dates.
    const ProgramRun run = RunKdj({"run", File("intraday.csv",
                                               "Date,Time,Open,High,Low,Close\n"
                                               "2024.03.15,09:30,10,12,8,11\n"
                                               "2024.03.15,09:31:30.250,11,13,9,10\n")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(run.Out.substr(0, run.Out.find('\n')), "time,K,D,J,Ref1,Ref2");
    // The line end at the front ties the match to the start of a row. 09:30 must gain its seconds,
    // and no milliseconds may appear where there are none.
    EXPECT_NE(run.Out.find("\n2024-03-15 09:30:00,75,75,75,20,80\n"), std::string::npos) << run.Out;
    // Stops after K: what matters here is that .250 is kept and the bar is the second of its
    // series. The intraday forms above compare the full row.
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
    // The whole of standard error is compared, so there may be no second note. With the decimal
    // comma the first bar's high 1,010 is 1.01 while its low 998 has no mark and stays 998, which
    // no bar can have.
    EXPECT_EQ(run.Err, "kdj: note: " + prices +
                           ": no number shows the decimal mark (such as line 2 \"1,006\", which reads either way), "
                           "and with the decimal comma line 2: its high 1.01 is below its low 998: read with the "
                           "decimal point (--decimal .)\n");
    // Compared with a run told to use the point, so the test asks that kdj's own decision gives
    // the same table as the explicit option, whatever the values are.
    EXPECT_EQ(run.Out, RunKdj({"run", prices, "--decimal", "."}).Out);
}

TEST(PriceVolumes, ReadWithTheirSuffixesOrAreLeftOut) {
    // The parser is called directly because the table kdj writes has no volume column, so a run of
    // the program could not show how the volumes were read.
    const price_reader::PriceFile suffixes = price_reader::ParsePriceText(
        "date,open,high,low,close,vol.\n2024-01-11,10,12,8,11,1.2K\n"
        "2024-01-12,11,13,9,10,3.4M\n2024-01-15,10,11,10,10.5,1.44b\n",
        "volumes.csv", {});
    // An assertion and not an expectation: without volumes the values read below would mean
    // nothing.
    ASSERT_TRUE(suffixes.HasVolume);
    EXPECT_EQ(suffixes.Rows[0].Volume, 1200.0);
    // Compared exactly, so applying a suffix may not leave a rounding error: 3.4M has to be the
    // same double as 3.4e6. The next row has a small b, which must count like B.
    EXPECT_EQ(suffixes.Rows[1].Volume, 3.4e6);
    EXPECT_EQ(suffixes.Rows[2].Volume, 1.44e9);
    const price_reader::PriceFile unread = price_reader::ParsePriceText(
        "date,open,high,low,close,volume\n2024-01-11,10,12,8,11,100\n2024-01-12,11,13,9,10,lots\n", "unread.csv", {});
    // One volume that does not read, "lots" in the second row, takes the volumes from the whole
    // file, while the rows and their prices stay.
    EXPECT_FALSE(unread.HasVolume);
    // The first row's 100 would read well but is given up too, so no caller sees a column with
    // gaps. NaN is not equal to itself, hence isnan and not a comparison.
    EXPECT_TRUE(std::isnan(unread.Rows[0].Volume));
}

TEST(PriceVolumes, TickVolumesStandInForAVolumeColumnOfZeros) {
    const std::string header = "<DATE>\t<OPEN>\t<HIGH>\t<LOW>\t<CLOSE>\t<TICKVOL>\t<VOL>\n";
    // Every <VOL> is 0 here, so the column says nothing and <TICKVOL> takes its place, giving 120
    // and 95.
    const price_reader::PriceFile zeros = price_reader::ParsePriceText(
        header + "2024.01.11\t10\t12\t8\t11\t120\t0\n2024.01.12\t11\t13\t9\t10\t95\t0\n", "fx.csv", {});
    ASSERT_TRUE(zeros.HasVolume);
    EXPECT_EQ(zeros.Rows[0].Volume, 120.0);
    EXPECT_EQ(zeros.Rows[1].Volume, 95.0);
    // The same rows but for one volume of 7, which is enough to make <VOL> a real column.
    const price_reader::PriceFile real = price_reader::ParsePriceText(
        header + "2024.01.11\t10\t12\t8\t11\t120\t0\n2024.01.12\t11\t13\t9\t10\t95\t7\n", "cfd.csv", {});
    // The choice is made for the file and not row by row: this row keeps its 0 and does not take
    // the 120 beside it, so the two kinds of volume do not mix in one series.
    EXPECT_EQ(real.Rows[0].Volume, 0.0);
    EXPECT_EQ(real.Rows[1].Volume, 7.0);
}

}  // namespace
