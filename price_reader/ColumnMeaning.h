#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace price_reader {

// What a column of a price or tick file holds.
enum class ColumnMeaning { Date, TimeOfDay, Timestamp, Open, High, Low, Close, Volume, TickVolume, Instrument };

// A word that a header may name a column by; of two columns of one meaning,
// the word of the lower rank is the column (a close before a last).
struct HeaderWord {
    std::string_view Name;
    ColumnMeaning Meaning;
    int Rank = 0;
};

// The word of a header name, case blind, with or without angle brackets
// (<DATE>), "_" or "-" for a blank (open_time), in English or in one of the
// languages of price exports (Datum, Fecha, Ouverture, 收盘, 終値, Закрытие):
//   date, d, trade date, date(utc), week ending,   the date (a time may follow)
//   week of, month ending, trading day
//   time, gmt time, local time, time (utc)         the time of day beside a date column, else the time
//   timestamp, datetime, date time, date/time,     the time
//   open time
//   open, high, low, close, volume; o, h, l, c, v  and each price also with " price" after it
//   opening, closing                               the open, the close (Opening Price)
//   close/last; last, last sale; price; settle     the close, in that precedence
//   vol, vol., total volume, shares traded         the volume
//   tickvol, tick volume                           a count of ticks, the volume where the volume is all 0
//   symbol, ticker, contract, instrument, secid,   the instrument (a file may have several such columns)
//   pair, code, ts_code, isin, 代码, 证券代码,
//   證券代號, 銘柄コード, тикер
// Empty for any other name, "adj close" among them.
std::optional<HeaderWord> WordOfHeader(std::string_view name);

// What each column holds by its header name: of two columns of one meaning,
// the one whose word takes precedence (a close before a last), the other
// none; a file may name its instrument in several columns. Two columns whose
// words are of one meaning and one rank clash (close, Close): the first
// keeps the meaning, and the pair is among the clashes, in the order found.
struct HeaderMeanings {
    std::vector<std::optional<ColumnMeaning>> Meanings;
    struct Clash {
        std::size_t First;
        std::size_t Second;
        ColumnMeaning Meaning;
    };
    std::vector<Clash> Clashes;
};
HeaderMeanings MeaningsOfNames(const std::vector<std::string_view>& names);

// The meanings that --columns lists: date, time, timestamp, open, high, low,
// close, volume, symbol, and "-" for a column to ignore (empty). Throws
// std::invalid_argument for another name, a name given twice, or a list
// without a time, a high, a low or a close.
std::vector<std::optional<ColumnMeaning>> ParseColumnList(std::string_view list);

// The word --columns uses for a meaning.
std::string_view MeaningName(ColumnMeaning meaning);

}  // namespace price_reader
