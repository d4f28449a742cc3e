#pragma once

#include <string>
#include <string_view>

namespace price_reader {

// A reading setting that a message tells the user to give or to leave out.
// The reader names it by key in its text; each front end words it as its
// users give it: kdj `--decimal .`, Python `decimal="."`.
enum class Setting { DayFirst, Decimal, Encoding, Columns, Symbol, YearFirst, Notation };

// The setting in a message: the switch itself (`--dayfirst`), or, for one
// that takes a value, the name alone (`--columns`).
std::string SettingMark(Setting setting);
// The setting given this value (`--decimal ,`); a column list as kdj takes it,
// `-` for a column to ignore.
std::string SettingMark(Setting setting, std::string_view value);

enum class FrontEnd { CommandLine, Python };

// The message with every setting in it worded for the front end. Text without
// a setting comes back as it is.
std::string WordSettings(std::string_view text, FrontEnd frontEnd);

}  // namespace price_reader
