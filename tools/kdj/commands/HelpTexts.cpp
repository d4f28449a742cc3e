/*
 * Builds the text that follows the options in each command's help. The descriptions of price
 * files, of the table and of exit statuses are held once and joined into the footers of both run
 * and live, so a change to one shows in both. The sample and program footers are single texts of
 * their own. Spacing is part of the strings: each shared piece ends with a line break, and the
 * footers add the blank lines between them.
 */
#include "kdj/commands/HelpTexts.h"

namespace kdj_cli {

namespace {

// The text starts right after the opening parenthesis, since a line break there would be printed.
// Quotes and parentheses may stand inside, but a closing parenthesis directly followed by a double
// quote would end the string.
const char* const PriceFiles = R"(Price files: CSV separated by commas, semicolons, tabs, | or aligned blanks (or as a sep= line
says), UTF-8 or UTF-16 (--encoding for others), with a header naming the time (date, time,
timestamp, datetime, open_time, <DATE>, D, Gmt time, Week Ending), the high, low and close and
perhaps the open (also O, H, L, C, Open Price, Closing Price, Last, Price, Settle, Close/Last, and
in other languages: Datum, Fecha, 日期, ...; Adj Close is not the close), or columns named by
--columns. Dates such as 2024-01-05, 05.01.2024, 01/05/2024, 05-Jan-2024, Jan 5, 2024, 20240105,
Tuesday, January 2, 2024, with a time (09:30, 9:30 AM, 093000) and zone, epoch seconds,
milliseconds or microseconds from 1990, or spreadsheet day numbers (45293); numbers such as
4,678.75, 16.843,50, "187,15", $186.86, 11'205.16, (27.12) (--decimal sets the mark), bond prices
in 32nds such as 110-17+ and 110'175 (--notation sets it); volumes also as 1.2K, 3.4M. Rows may
run newest first; rows without prices and text after the rows are skipped, and exact repeats
dropped. One instrument per series: --symbol takes one of several.
docs/kdj.md describes every form.
)";

const char* const Table = R"(Output: one CSV row per bar: date (time for intraday bars), K, D, J, Ref1, Ref2, each the
shortest text that reads back as the double the plug-in published (NaN, Inf, -Inf when not finite),
empty where it published nothing; a time keeps the offset the file gave it. Notes and warnings go
to standard error, one line each.
)";

const char* const ExitStatuses = R"(Exit status: 0 done (also with warnings); 1 a file that cannot be read or written, a fault in it
(named by file, line and column), a plug-in that cannot be loaded; 2 a bad command line, an
output onto a file kdj reads or runs, or no plug-in to be found without --plugin.
)";

}  // namespace

std::string RunHelpFooter() {
    // The first piece must be a std::string, as two plain character pointers cannot be added.
    return std::string("\n") + PriceFiles + "\n" + Table + "\n" + ExitStatuses + R"(
Examples:
  kdj run prices.csv
  kdj run prices.csv --params 9,3,3 --out kdj.csv --chart kdj.png --last 250
  kdj run history.csv --columns date,time,open,high,low,close,volume --dayfirst --digits 2
)";
}

std::string LiveHelpFooter() {
    // No blank line follows the table's text here, so that the sentence on closing bars continues
    // its paragraph.
    return std::string("\n") + PriceFiles + "\n" + Table + R"(Each row is written as its bar closes. The time of one update (median, 99th percentile) goes to
standard error.

)" + ExitStatuses + R"(
Examples:
  kdj live prices.csv
  kdj live prices.csv --from 500 --ticks ticks.csv --out kdj.csv
  kdj live --follow feed.csv
)";
}

std::string SampleHelpFooter() {
    // Sample reads no price file and has its own reasons for status 2, so it shares none of the
    // pieces above.
    return R"(
Output: a price file, date (time for intraday bars), open, high, low, close, volume, on a 0.01 price
grid; the same seed gives the same series.

Exit status: 0 done; 1 a file that cannot be written; 2 a bad command line, or more bars than fit
before 9999-12-31, the last date kdj reads.

Examples:
  kdj sample --bars 600 --seed 3
  kdj sample --bars 2000000 --interval 1m --out minutes.csv
)";
}

std::string ProgramHelpFooter() {
    return R"(
kdj help COMMAND, or kdj COMMAND --help, tells more of each command.

Examples:
  kdj run prices.csv --chart kdj.svg
  kdj live prices.csv --out kdj.csv
  kdj sample --bars 500 --out prices.csv
)";
}

}  // namespace kdj_cli
