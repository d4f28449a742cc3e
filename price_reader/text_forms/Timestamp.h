#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace price_reader {

// Times are milliseconds since 1970-01-01 00:00 UTC: instants, which is what
// ordering compares. Beside each time stands the zone the file wrote it in, so
// that it is written back on the file's own clock.

// An offset east of UTC in minutes (-14:00 to +14:00), or one of the two marks
// below.
using WrittenZone = std::int16_t;
// No zone: the file's clock, taken as UTC to order the times.
inline constexpr WrittenZone NoZone = std::numeric_limits<WrittenZone>::min();
// Z, or an epoch number.
inline constexpr WrittenZone UtcZone = NoZone + 1;

bool HasOffset(WrittenZone zone);
// The time on the file's clock: the instant moved by the zone's offset.
std::int64_t LocalTime(std::int64_t time, WrittenZone zone);
// The instant of a time on the file's clock.
std::int64_t InstantOf(std::int64_t local, WrittenZone zone);
// +08:00, -05:00; UTC for Z and epoch numbers; empty for no zone.
std::string ZoneName(WrittenZone zone);

// Which of the two leading numbers of a date such as 03/04/2024 is the day;
// or, for YearFirst, that a date of three two-digit numbers (24-01-05,
// 24.01.02) is yy-mm-dd, other dates being read month first.
enum class DayMonthOrder { MonthFirst, DayFirst, YearFirst };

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

enum class TimeForm : std::uint8_t { Calendar, EpochSeconds, EpochMilliseconds, EpochMicroseconds, EpochNanoseconds };

struct ParsedTime {
    std::int64_t Time;  // the instant
    WrittenZone Zone;
    TimeForm Form;
};

// A date, with or without a time of day after a blank or "T":
//   2024-01-05, 2024/01/05, 2024.01.05, 20240105     year first
//   05.01.2024, 05.01.24                             day first
//   01/05/2024, 01-05-2024, 01/05/24                 as `order` says
//   24-01-05, 24.01.05                               year first, when `order` is YearFirst
//   05-Jan-2024, 5 January 2024, Jan 05, 2024        English month names
//   Tuesday, January 2, 2024; Tue, 02 Jan 2024       a weekday first, which must be the date's
//   ... 09:30, 09:30:15, 09:30:15.250, 093015, 0930  time of day
//   ... 24:00, 24:00:00                              the next day's midnight
//   ... 9:30 AM, 12:05:30 pm                         12-hour clock
//   ... Z, +02:00, -0500                             zone
//   ... UTC, GMT, UTC+2, GMT+0200                    UTC and offsets east of it, as written
//   ... EST, CET, JST                                abbreviations of one offset (TimeZones.h)
//   ... America/New_York, MSK                        zones of the system's database, at the
//                                                    offset of that local time
//   202401050930, 20240105093015, 20240105093015.250 one number, years 1900 to 2100
// Two-digit years 69 to 99 are 1969 to 1999, 00 to 68 are 2000 to 2068. Or a
// plain number: epoch seconds, epoch milliseconds from 1e11 on (which as
// seconds would lie past the year 5000), epoch microseconds from 1e14 on,
// epoch nanoseconds from 1e17 on. An eight-, twelve- or fourteen-digit number
// that is a valid date or date-time is read as one. Empty when the text is
// none of these.
std::optional<ParsedTime> ParseTimestamp(std::string_view text, DayMonthOrder order);

// Why a time whose zone is a word does not read, in words for a refusal: an
// abbreviation of several zones, a name the database does not have, a local
// time that the zone's clocks skipped or went through twice. None when the
// text has no such word, or reads.
std::optional<std::string> ZoneRefusal(std::string_view text, DayMonthOrder order);

// The two ways ten digits may write a date and time: 2024010800 as
// yyyymmddhh, 2401080930 as yymmddhhmm (a two-digit year as in a date).
enum class TenDigitDateTime : std::uint8_t { YearMonthDayHour, ShortYearMonthDayHourMinute };
// "yyyymmddhh", "yymmddhhmm".
std::string_view TenDigitPattern(TenDigitDateTime reading);
// The time on the file's clock of ten digits read so, when they are a valid
// date and time of 1900 to 2100 that way; empty otherwise.
std::optional<std::int64_t> ReadTenDigitDateTime(std::string_view text, TenDigitDateTime reading);

// For a date whose weekday is not its own ("Monday, January 11, 2024"): the
// weekday that the date after it has, "Thursday"; none otherwise.
std::optional<std::string_view> WeekdayOfMisnamedDate(std::string_view text, DayMonthOrder order);

struct ParsedTimeOfDay {
    std::int64_t Milliseconds;  // since midnight on the file's clock
    WrittenZone Zone;
};

// A time of day alone (09:30, 09:30:15.250, 9:30 AM, 24:00, with an optional
// zone of a fixed offset: a zone of the database needs the date).
std::optional<ParsedTimeOfDay> ParseTimeOfDay(std::string_view text);

// A time of day on a date, for files that keep the two in columns of their
// own: `date` is the date's midnight on the file's clock, the text a time of
// day as ParseTimeOfDay reads it, with any zone ParseTimestamp reads, or
// written as hhmmss (093015, or 93015 when a number lost its leading zero,
// with an optional fraction) or hhmm (0930).
std::optional<ParsedTime> ParseTimeOnDate(std::int64_t date, std::string_view text);
// ZoneRefusal of such a time.
std::optional<std::string> ZoneRefusalOnDate(std::int64_t date, std::string_view text);

// A spreadsheet's serial date in the 1900 date system, with an optional
// fraction of a day: 45293 is 2024-01-02, 45293.5 its noon. Only days from
// 1900-01-01 (1) to 2100-12-31 (73415); 60, a 1900-02-29 that never was, is
// none.
std::optional<std::int64_t> ParseSpreadsheetDay(std::string_view text);
inline constexpr std::int64_t LastSpreadsheetDay = 73415;

// Epoch numbers are refused before this time (1990-01-01): earlier ones are
// other numbers, such as spreadsheet days or counts, that a file holds where
// the time belongs.
inline constexpr std::int64_t EarliestEpochTime = 631'152'000'000;
// And from this time on (2101-01-01): later ones are other numbers, such as a
// date and time written as digits in a form not read as one.
inline constexpr std::int64_t EpochTimesEnd = 4'133'980'800'000;

inline constexpr std::int64_t MsPerDay = 86'400'000;

// The day a time falls on, counted from 1970-01-01 (earlier days negative).
std::int64_t DayNumber(std::int64_t time);

bool IsMidnight(std::int64_t time, WrittenZone zone);

// 2024-01-05, or 2024-01-05 09:30:15 (with .250 when there are milliseconds),
// on the file's clock: a time with an offset is written with it
// (2024-01-05 09:30:15-05:00), a date as the date alone.
std::string FormatTimestamp(std::int64_t time, WrittenZone zone, bool withTimeOfDay);
void AppendTimestamp(std::string& text, std::int64_t time, WrittenZone zone, bool withTimeOfDay);

}  // namespace price_reader
