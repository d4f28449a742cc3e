#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Times are milliseconds since 1970-01-01 00:00 UTC.

// Which of the two leading numbers of a date such as 03/04/2024 is the day.
enum class DayMonthOrder { MonthFirst, DayFirst };

// The order that one date text forces (a first number above 12 can only be a
// day, a middle one only a day too), or none when it fits both or has no such
// form.
std::optional<DayMonthOrder> ForcedOrder(std::string_view text);

// Whether the date puts day and month in an order that the file must tell
// (01/05/2024, 01-05-24; not 05.01.2024, which puts the day first).
bool HasDayMonthForm(std::string_view text);

// Whether the date reads as another day in the other order (01/02/2024, not
// 01/01/2024 nor 13/01/2024).
bool DayMonthOrderMatters(std::string_view text);

// A date, with or without a time of day after a blank or "T":
//   2024-01-05, 2024/01/05, 2024.01.05, 20240105     year first
//   05.01.2024, 05.01.24                             day first
//   01/05/2024, 01-05-2024, 01/05/24                 as `order` says
//   05-Jan-2024, 5 January 2024, Jan 05, 2024        English month names
//   ... 09:30, 09:30:15, 09:30:15.250                time of day
//   ... Z, +02:00, -0500                             zone, converted to UTC
// Two-digit years are 20yy. Or a plain number: epoch seconds, or epoch
// milliseconds from 1e11 on (which as seconds would lie past the year 5000).
// An eight-digit number that is a valid date is read as a date. Empty when the
// text is none of these.
std::optional<std::int64_t> ParseTimestamp(std::string_view text, DayMonthOrder order);

// A time of day alone (09:30, 09:30:15.250, with an optional zone), for files
// that keep the date and the time in columns of their own: milliseconds to add
// to the date.
std::optional<std::int64_t> ParseTimeOfDay(std::string_view text);

bool IsMidnight(std::int64_t time);

// 2024-01-05, or 2024-01-05 09:30:15 (with .250 when there are milliseconds).
std::string FormatTimestamp(std::int64_t time, bool withTimeOfDay);
void AppendTimestamp(std::string& text, std::int64_t time, bool withTimeOfDay);
