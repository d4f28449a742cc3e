#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a column of a price or tick file holds.
enum class ColumnMeaning { Date, TimeOfDay, Timestamp, Open, High, Low, Close, Volume, Instrument };

// The meaning of a header name, case blind, with or without angle brackets
// (<DATE>), "_" or "-" for a blank (open_time):
//   date, d                                        the date (a time may follow)
//   time                                           the time of day beside a date column, else the time
//   timestamp, datetime, date time, open time      the time
//   open, high, low, close, volume; o, h, l, c, v  and each also with " price" after it
//   last, price, close/last, last price            the close (the price of a tick file)
//   vol                                            the volume
//   symbol, ticker, contract, instrument, secid    the instrument (a file may have several such columns)
// Empty for any other name, "adj close" among them.
std::optional<ColumnMeaning> MeaningOfHeader(std::string_view name);

// The meanings that --columns lists: date, time, timestamp, open, high, low,
// close, volume, symbol, and "-" for a column to ignore (empty). Throws
// std::invalid_argument for another name, a name given twice, or a list
// without a time, an open, a high, a low or a close.
std::vector<std::optional<ColumnMeaning>> ParseColumnList(std::string_view list);

// The word --columns uses for a meaning.
std::string_view MeaningName(ColumnMeaning meaning);
